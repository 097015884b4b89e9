// The rope core and the puzzle code stand on the engine alone (and the puzzle code on the rope
// core), so a board can be built, solved and played with no game around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;

TEST(Layering, RopeAndPuzzleIncludeOnlyWhatTheyStandOn) {
    struct Case {
        const char* folder;
        std::vector<std::string> allowed;
    } cases[] = {{"rope", {"engine/", "rope/"}}, {"puzzle", {"engine/", "rope/", "puzzle/"}}};
    const std::regex include(R"re(#include\s+"([^"]+)")re");
    for (auto& c : cases) {
        for (auto& entry : fs::directory_iterator(fs::path(PINSTRING_SOURCE_DIR) / c.folder)) {
            std::string text = test_support::ReadFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
                std::string path = (*it)[1];
                bool ok = false;
                for (auto& prefix : c.allowed) ok = ok || path.rfind(prefix, 0) == 0;
                EXPECT_TRUE(ok) << entry.path().filename() << " includes " << path;
            }
        }
    }
}

}  // namespace
