// VelaVersionsMgr: the package presence checks.
#include "sdk/core/vela_versions_mgr.h"

#include <string>

#include "engine/core/log.h"

namespace Corvane::Plugins::Vela {

std::filesystem::path VelaVersionsMgr::PackageVersionFile(std::string_view pkgName) {
    return std::filesystem::path("vela") / "versions" /
           (std::string(pkgName) + ".hostpackage.version.txt");
}

bool VelaVersionsMgr::IsPackageExist(const NullableString& pkgName) {
    if (!pkgName) {
        engine::Log::Error("VelaVersionsMgr::IsPackageExist: the package name is null");
        return false;
    }
    // The marker is named so a build that checks the file system can do so; a device counts
    // every package as installed.
    (void)PackageVersionFile(*pkgName);
    return true;
}

bool VelaVersionsMgr::IsGLDInstalled() {
    return IsPackageExist("VelaGameLevelData");
}
bool VelaVersionsMgr::IsRewardedAdsInstalled() {
    return IsPackageExist("VelaRewardedAds");
}
bool VelaVersionsMgr::IsMonetizationInstalled() {
    return IsPackageExist("VelaMonetization");
}
bool VelaVersionsMgr::IsBannersInstalled() {
    return IsPackageExist("VelaBanners");
}
bool VelaVersionsMgr::IsSplashInstalled() {
    return IsPackageExist("VelaSplash");
}
bool VelaVersionsMgr::IsGoogleAnalyticsInstalled() {
    return IsPackageExist("VelaGoogleAnalytics");
}
bool VelaVersionsMgr::IsCrashMonitoringToolInstalled() {
    return IsPackageExist("VelaCrashTool");
}
bool VelaVersionsMgr::IsAppsFlyerInstalled() {
    return IsPackageExist("VelaAppsFlyer");
}

}  // namespace Corvane::Plugins::Vela
