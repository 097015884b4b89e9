// VelaBannersUtils: the house-ads copy.
#include "sdk/services/vela_banners_utils.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace Corvane::Plugins::Vela {

namespace fs = std::filesystem;

// Builds the SDK's folder paths under the temporary cache and prepares the parent folder there.
// Both paths are worked out on each call, and nothing is created by asking for them.
fs::path VelaBannersUtils::VelahomeFolder() {
    return fs::path(engine::Application::temporaryCachePath()) / "velahome";
}

fs::path VelaBannersUtils::HouseAdsFolder() {
    return VelahomeFolder() / "houseAds";
}

void VelaBannersUtils::CopyHouseAdsDirToVelahomeFolder() {
    try {
        fs::path root = VelahomeFolder();
        fs::path folder = HouseAdsFolder();
        if (fs::exists(folder)) return;
        // Also creates any missing parent folders; a failure throws and ends in the handler below.
        if (!fs::exists(root)) fs::create_directories(root);
        if (fs::exists(folder)) return;
        fs::path source = folder / "houseAds.json_google";
        if (fs::exists(source)) {
            fs::path target = folder / "houseAds.json";
            fs::remove(target);
            fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        }
    } catch (const std::exception& e) {
        // The method returns nothing, so the log is the only sign of a failure.
        engine::Log::Error(e.what());
        engine::Log::Error("Didn't manage to move houseAds to destination folder.");
    }
}

}  // namespace Corvane::Plugins::Vela
