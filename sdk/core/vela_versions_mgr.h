// VelaVersionsMgr: which optional SDK packages the build carries.
#pragma once

#include <filesystem>
#include <string_view>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Each package ships a marker file, vela/versions/<package>.hostpackage.version.txt under the SDK
// content folder (content/sdk/), holding its version. On a device every package counts as
// installed: the check names the marker but does not look at the file system.
class VelaVersionsMgr {
  public:
    // True for any package name; a none name is logged as an error and gives false.
    static bool IsPackageExist(const NullableString& pkgName);

    static bool IsGLDInstalled();                  // "VelaGameLevelData"
    static bool IsRewardedAdsInstalled();          // "VelaRewardedAds"
    static bool IsMonetizationInstalled();         // "VelaMonetization"
    static bool IsBannersInstalled();              // "VelaBanners"
    static bool IsSplashInstalled();               // "VelaSplash"
    static bool IsGoogleAnalyticsInstalled();      // "VelaGoogleAnalytics"
    static bool IsCrashMonitoringToolInstalled();  // "VelaCrashTool"
    static bool IsAppsFlyerInstalled();            // "VelaAppsFlyer"

    // The package's marker file, relative to the SDK content folder.
    static std::filesystem::path PackageVersionFile(std::string_view pkgName);
};

}  // namespace Corvane::Plugins::Vela
