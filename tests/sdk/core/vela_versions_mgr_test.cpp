// VelaVersionsMgr: every package counts as installed on a device; the markers ship with the game.
#include "sdk/core/vela_versions_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "sdk/core/vela_resources.h"

namespace Corvane::Plugins::Vela {
namespace {

// Checks that VelaVersionsMgr counts any named package as installed, whatever the content folder
// holds, and turns down only a none name. One table pairs each package name with its check
// function and serves two tests: one calls the functions, the other uses the names to find the
// version markers. Since the answers do not depend on the markers, their presence in the content
// is tested separately.
struct PackageCheck {
    const char* package;
    bool (*check)();
};

// Built on the first call and then shared, so the returned reference stays valid for the rest of
// the run.
const std::vector<PackageCheck>& Checks() {
    static const std::vector<PackageCheck> checks = {
        {"VelaGameLevelData", &VelaVersionsMgr::IsGLDInstalled},
        {"VelaRewardedAds", &VelaVersionsMgr::IsRewardedAdsInstalled},
        {"VelaMonetization", &VelaVersionsMgr::IsMonetizationInstalled},
        {"VelaBanners", &VelaVersionsMgr::IsBannersInstalled},
        {"VelaSplash", &VelaVersionsMgr::IsSplashInstalled},
        {"VelaGoogleAnalytics", &VelaVersionsMgr::IsGoogleAnalyticsInstalled},
        {"VelaCrashTool", &VelaVersionsMgr::IsCrashMonitoringToolInstalled},
        {"VelaAppsFlyer", &VelaVersionsMgr::IsAppsFlyerInstalled},
    };
    return checks;
}

TEST(VelaVersionsMgrTest, EveryPackageCountsAsInstalledWhateverFilesExist) {
    // There is no fixture to undo the change, so the folder is saved here and restored in the last
    // line. The checks between are EXPECTs: a failing ASSERT would return early and leave later
    // tests with the wrong folder.
    const std::filesystem::path previous = VelaResources::Folder();
    VelaResources::SetFolder(std::filesystem::temp_directory_path() /
                             "vela_versions_mgr_no_such_folder");
    engine::CaptureSink log;
    for (const auto& c : Checks()) EXPECT_TRUE(c.check()) << c.package;
    EXPECT_TRUE(VelaVersionsMgr::IsPackageExist("NoSuchVelaPackage"));
    // An empty name is still a name and counts as installed; only nullopt does not.
    EXPECT_TRUE(VelaVersionsMgr::IsPackageExist(""));
    EXPECT_TRUE(log.Entries().empty());
    VelaResources::SetFolder(previous);
}

TEST(VelaVersionsMgrTest, ANoneNameIsLoggedAndCountsAsMissing) {
    engine::CaptureSink log;
    EXPECT_FALSE(VelaVersionsMgr::IsPackageExist(std::nullopt));
    // Has to stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains("VelaVersionsMgr::IsPackageExist"));
}

TEST(VelaVersionsMgrTest, TheMarkerOfAPackageIsUnderVelaVersions) {
    // The path is relative; the test below joins it to the resource folder.
    EXPECT_EQ(VelaVersionsMgr::PackageVersionFile("VelaBanners"),
              std::filesystem::path("vela") / "versions" / "VelaBanners.hostpackage.version.txt");
}

TEST(VelaVersionsMgrTest, EveryCheckedPackageShipsItsVersionMarker) {
    for (const auto& c : Checks()) {
        const std::filesystem::path marker =
            VelaResources::Folder() / VelaVersionsMgr::PackageVersionFile(c.package);
        std::ifstream in(marker);
        std::string version;
        // Reading the first line fails for a missing file and for one of zero bytes. A file that
        // starts with a blank line gets past this and is caught by the next check.
        EXPECT_TRUE(std::getline(in, version)) << marker;
        EXPECT_FALSE(version.empty()) << marker;
    }
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
