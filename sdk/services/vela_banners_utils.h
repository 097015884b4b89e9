// VelaBannersUtils: the house-ads files the native banners read, moved into the SDK's folder in
// the temporary cache.
#pragma once

#include <filesystem>

namespace Corvane::Plugins::Vela {

class VelaBannersUtils {
  public:
    // Application::temporaryCachePath()/velahome.
    static std::filesystem::path VelahomeFolder();
    // VelahomeFolder()/houseAds.
    static std::filesystem::path HouseAdsFolder();

    // Creates the velahome folder when there is no house-ads folder yet, and puts the Google
    // store's house-ads file in place (houseAds.json_google copied over houseAds.json) when it is
    // there. Errors are logged, followed by "Didn't manage to move houseAds to destination
    // folder.", and swallowed.
    static void CopyHouseAdsDirToVelahomeFolder();
};

}  // namespace Corvane::Plugins::Vela
