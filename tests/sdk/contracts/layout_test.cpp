// The SDK layer stands below the game: nothing under sdk/ includes a header of the game's own
// subsystems (services/, rope/, flow/, cosmetics/) or of the executables (app/). Records both
// sides share, such as the billing records, live in sdk/contracts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// The source tree this build was configured from, read from the build's CMake cache.
std::filesystem::path SourceRoot() {
    std::ifstream cache(std::string(PINSTRING_BINARY_DIR) + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return {};
}

TEST(SdkLayoutTest, NoSdkFileIncludesAHeaderFromAboveIt) {
    const std::filesystem::path root = SourceRoot();
    ASSERT_FALSE(root.empty()) << "no CMakeCache.txt in " << PINSTRING_BINARY_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(root / "sdk")) << root;
    const std::regex upward(R"re(^\s*#\s*include\s*"(services|rope|flow|cosmetics|app)/)re");
    std::vector<std::string> offending;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "sdk")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (std::regex_search(line, upward))
                offending.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                                    std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(files, 100u);
    EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}

TEST(SdkLayoutTest, TheBillingRecordsHaveOneHomeInTheSdkContracts) {
    const std::filesystem::path root = SourceRoot();
    for (const char* name : {"biller_errors.h", "purchase_iap_result.h",
                             "in_app_purchasable_item.h", "purchase_iap_result_code.h"}) {
        EXPECT_TRUE(std::filesystem::exists(root / "sdk" / "contracts" / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(root / "services" / name)) << name;
    }
}

}  // namespace
