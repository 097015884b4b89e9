// The level tool: the checked-in sandbox files are what its source gives, and it refuses a level
// whose dock would sit at the world origin (the "no target" point of a rope).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& args) {
    std::string cmd = "PINSTRING_PLAYER=" PINSTRING_BINARY_DIR "/pinstring python3 " +
                      (fs::path(PINSTRING_SOURCE_DIR) / "tools/rope_level.py").string() + " " + args +
                      " > /dev/null 2>&1";
    return std::system(cmd.c_str());
}

bool HavePython() { return std::system("python3 -c 'pass' > /dev/null 2>&1") == 0; }

TEST(LevelToolTest, CheckedInSandboxMatchesItsSource) {
    if (!HavePython()) GTEST_SKIP() << "no python3";
    EXPECT_EQ(RunTool((fs::path(PINSTRING_SOURCE_DIR) / "tools/levels/sandbox.json").string() + " --check"), 0);
}

TEST(LevelToolTest, DockAtTheOriginIsRefused) {
    if (!HavePython()) GTEST_SKIP() << "no python3";
    fs::path src = fs::temp_directory_path() / ("pinstring_level_" + std::to_string(::getpid()) + ".json");
    // The dock lies 0.52 before pin B along A -> B: exactly at the origin.
    std::ofstream(src) << R"({"name": "bad", "pins": {"B": [0.52, 0]},
        "ropes": [{"name": "R", "anchor": "A", "at": [-2, 0], "color": "#FFFFFF", "length": 5, "run": [], "dock": "B"}]})";
    EXPECT_NE(RunTool(src.string() + " --check"), 0);
    fs::remove(src);
}

}  // namespace
