// The game's screens: the checked-in title, main scene and level UI are what the UI tool writes,
// each loads without an error, and a board started on its own has the title of its grid slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "flow/level_manager.h"
#include "tests/services/services_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreensTest, CheckedInScreensMatchTheUiTool) {
    if (std::system("python3 -c 'pass' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string cmd =
        "python3 " + (fs::path(PINSTRING_SOURCE_DIR) / "tools/ui_scenes.py").string() + " --check > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/ui_scenes.py";
}

using BoardTitleTest = servicestest::ServicesTest;

class ScreenLoadTest : public servicestest::ServicesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenLoadTest, LoadsWithoutErrors) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(GetParam()));
    Frames(2);
    for (const auto& line : log.Entries())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLoadTest, ::testing::Values("title", "main"));

// A board started on its own (the player's --scene) was given no identity by the menu: it is
// titled by its place in the build list, the number its grid slot shows.
TEST_F(BoardTitleTest, ABoardStartedOnItsOwnIsTitledByItsPlaceInTheBuildList) {
    engine::SceneManager::LoadBuildList();
    int bell = -1;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
        if (engine::SceneManager::ScenePathByBuildIndex(i) == "scenes/levels/bell.json") bell = i;
    ASSERT_GT(bell, 0);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("levels/bell"));
    Frames(2);
    LevelManager* level = engine::FindObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_levelIdx, -1);
    EXPECT_EQ(level->_levelTxt->text, "Level " + std::to_string(bell));
}

}  // namespace
