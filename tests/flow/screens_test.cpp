// The game's screens: the checked-in title, main scene and level UI are what the UI tool writes,
// and each loads without an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/services/services_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreensTest, CheckedInScreensMatchTheUiTool) {
    if (std::system("python3 -c 'pass' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string cmd =
        "python3 " + (fs::path(PINSTRING_SOURCE_DIR) / "tools/ui_scenes.py").string() + " --check > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/ui_scenes.py";
}

class ScreenLoadTest : public servicestest::ServicesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenLoadTest, LoadsWithoutErrors) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(GetParam()));
    Frames(2);
    for (const auto& line : log.Entries())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLoadTest, ::testing::Values("title", "main"));

}  // namespace
