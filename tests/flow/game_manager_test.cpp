// GameManager's popups: the back key's application action and the rate-us request reach the
// objects the root references.
#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "flow/game_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// Holds a GameManager and two popup objects that are not yet linked to it. Each test assigns only
// the references it needs, so what opens can be traced to the field that was set.
class GameManagerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        quit = engine::GameObject::Create("QuitPopUp");
        // Both popups start inactive, because an active one would pass the activeSelf checks
        // without the manager doing anything.
        quit->SetActive(false);
        rate = engine::GameObject::Create("RateUsPopup");
        rate->SetActive(false);
    }
    GameManager* root = nullptr;
    engine::GameObject* quit = nullptr;
    engine::GameObject* rate = nullptr;
};

TEST_F(GameManagerTest, PopupsOpenTheReferencedObjects) {
    root->QuitPopUp = quit;
    root->RateUsPopup = rate;
    ASSERT_EQ(GameManager::Instance(), root);
    // The rate-us request goes first, while the quit popup is still hidden, so swapped references
    // would fail the two checks that follow.
    root->ShowRateUs();
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_FALSE(quit->activeSelf());
    root->ShowQuitPopUp();
    EXPECT_TRUE(quit->activeSelf());
}

TEST_F(GameManagerTest, AnUnhandledBackPressOpensTheRootsQuitPrompt) {
    root->QuitPopUp = quit;
    auto* service = engine::GameObject::Create("BackButtonService")->AddComponent<BackButtonService>();
    // Nothing in this test claims the key, so after this frame the press falls through to the
    // root's prompt.
    Frames(1);
    service->ProcessBackPress();
    EXPECT_TRUE(quit->activeSelf());
    EXPECT_TRUE(log.Contains("===quit"));
}

}  // namespace

// The scene flow over a small build list of its own: the main scene's root, two levels.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/platform/preferences.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "flow/level_manager.h"

namespace {

// Runs the flow on throwaway content: SetUp writes three small scenes to a temp directory and
// points the preferences, the content root and the build list there. All three are process-wide,
// so TearDown has to put them back. Tests that want the menu rather than the tutorial must store
// "Tutorial" before calling Boot.
class GameFlowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files; the
        // remove_all then clears anything left by an earlier process with the same id.
        dir_ = std::filesystem::temp_directory_path() / ("pinstring-flow-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "content/scenes");
        engine::Preferences::Open((dir_ / "preferences.json").string());
        // A scene's position in this list is its build index and also the level number: main is 0,
        // one is 1, two is 2. LoadLevel(0, 2) therefore opens two.json.
        Write("scenes.json", R"({"boot": "main", "scenes": ["scenes/main.json", "scenes/one.json", "scenes/two.json"]})");
        // The menu is written inactive, so a test that finds it active knows the manager showed
        // it.
        Write("scenes/main.json", R"({"objects": [
            {"name": "Root", "components": [{"type": "GameManager", "uiRoot": "UI", "mainMenuCanvas": "UI/Menu"}]},
            {"name": "UI", "children": [{"name": "Menu", "active": false}]}]})");
        for (const char* name : {"one", "two"})
            Write(std::string("scenes/") + name + ".json",
                  std::string(R"({"objects": [{"name": "Level-)") + name +
                      R"(", "components": [{"type": "LevelManager"}]}]})");
        previousRoot_ = engine::Content::Root();
        engine::Content::SetRoot((dir_ / "content").string());
        engine::SceneManager::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    }
    void TearDown() override {
        // The order matters: the content root must be back before LoadBuildList, which would
        // otherwise read this fixture's list again, and the preferences are closed before the
        // directory holding their file is removed.
        engine::SceneManager::Reset();
        engine::Content::SetRoot(previousRoot_);
        engine::SceneManager::LoadBuildList();  // the next test in this process sees the game's list
        EngineTest::TearDown();
        engine::Preferences::Close();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following load reads it. An existing file is replaced, which lets tests swap a scene or the
    // build list.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / "content" / rel) << text; }
    // Returns after a single frame, when a first-run tutorial load has been requested but has not
    // finished. Tests wait further frames before they expect a level.
    GameManager* Boot() {
        engine::SceneManager::LoadSceneNow("main");
        Frames(1);
        return GameManager::Instance();
    }
    // Null when no LevelManager is found, which the tests also use as proof that a level has been
    // unloaded.
    static LevelManager* Level() { return engine::FindObjectOfType<LevelManager>(); }

    std::filesystem::path dir_;
    std::string previousRoot_;
};

TEST_F(GameFlowTest, AFirstLaunchGoesStraightToTheTutorialLevel) {
    GameManager* root = Boot();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(log.Contains("ShowSecletLevel"));
    EXPECT_EQ(GameManager::LevelsCompleted(), 0);
    Frames(3);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->gameObject()->name, "Level-one");
    EXPECT_EQ(Level()->m_levelIdx, 1);
    EXPECT_EQ(Level()->m_groupIndex, 0);
    EXPECT_EQ(root->m_loadedScene, 1);
    EXPECT_FALSE(root->uiRoot->activeSelf());
}

// Unlike the fixture's scene, this one leaves the menu active, so finding it hidden after Boot
// shows that the manager switched it off. It has to be written before Boot loads the scene.
TEST_F(GameFlowTest, TheFirstRunShowsNoEmptyMenuWhileTheTutorialLoads) {
    Write("scenes/main.json", R"({"objects": [
        {"name": "Root", "components": [{"type": "GameManager", "uiRoot": "UI", "mainMenuCanvas": "UI/Menu"}]},
        {"name": "UI", "children": [{"name": "Menu"}]}]})");
    GameManager* root = Boot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Level(), nullptr);  // still loading
    EXPECT_FALSE(root->mainMenuCanvas->activeSelf());
    Frames(3);
    ASSERT_NE(Level(), nullptr);
    root->LoadMainMenu();  // leaving the tutorial for the menu shows it again
    Frames(3);
    EXPECT_TRUE(root->mainMenuCanvas->activeSelf());
}

TEST_F(GameFlowTest, ALaterLaunchShowsTheMenu) {
    engine::Preferences::SetInt("Tutorial", 1);
    GameManager* root = Boot();
    EXPECT_TRUE(log.Contains("ShowSecletLevel-------------"));
    EXPECT_TRUE(root->mainMenuCanvas->activeSelf());
    EXPECT_EQ(root->m_loadedScene, 0);
}

TEST_F(GameFlowTest, ANewLevelReplacesTheLoadedOneAndTheMenuWaitsForTheUnload) {
    engine::Preferences::SetInt("Tutorial", 1);
    GameManager* root = Boot();
    root->LoadLevel(0, 1);
    Frames(3);
    root->LoadLevel(0, 2);
    EXPECT_EQ(root->m_loadedScene, 1);  // in flight: still the previous level
    Frames(3);
    EXPECT_EQ(root->m_loadedScene, 2);
    EXPECT_EQ(engine::GameObject::Find("Level-one"), nullptr);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->m_levelIdx, 2);

    // Boot has already logged the menu line, so without this the check that the menu is still
    // waiting would fail.
    log.Clear();
    root->LoadMainMenu();
    EXPECT_EQ(root->m_loadedScene, 0);  // at once
    EXPECT_FALSE(log.Contains("ShowSecletLevel"));  // the menu waits for the unload
    Frames(3);
    EXPECT_TRUE(log.Contains("ShowSecletLevel-------------"));
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(root->uiRoot->activeSelf());

    log.Clear();
    root->LoadMainMenu();  // no level loaded: the menu at once
    EXPECT_TRUE(log.Contains("ShowSecletLevel-------------"));
}

TEST_F(GameFlowTest, ALevelOutsideTheBuildListIsAnErrorAndTheMenuComesBack) {
    engine::Preferences::SetInt("Tutorial", 1);
    GameManager* root = Boot();
    root->LoadLevel(0, 1);
    Frames(3);
    ASSERT_EQ(root->m_loadedScene, 1);
    ASSERT_FALSE(root->uiRoot->activeSelf());
    log.Clear();
    // The list ends at index 2. Level 1 is open when the request is made, so the test covers both
    // the refusal and the return from a hidden UI.
    root->LoadLevel(0, 9);
    Frames(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level 9 is not in the build list"));
    EXPECT_EQ(root->m_loadedScene, 0);
    EXPECT_TRUE(root->uiRoot->activeSelf());
    EXPECT_TRUE(log.Contains("ShowSecletLevel-------------"));
    EXPECT_EQ(Level(), nullptr);  // level 1 was unloaded on the way
}

TEST_F(GameFlowTest, AMissingTutorialLevelFallsBackToTheMenu) {
    // SetUp has already loaded the three-scene list, so the shorter one only counts after the
    // reset and reload below. With no "Tutorial" stored, Boot then asks for level 1, which has no
    // entry.
    Write("scenes.json", R"({"boot": "main", "scenes": ["scenes/main.json"]})");
    engine::SceneManager::Reset();
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    GameManager* root = Boot();
    Frames(2);
    EXPECT_TRUE(root->uiRoot->activeSelf());
    EXPECT_TRUE(root->mainMenuCanvas->activeSelf());
}

TEST_F(GameFlowTest, NextOnTheTutorialLoadsLevelTwoThenNextReturnsToTheMenu) {
    GameManager* root = Boot();
    Frames(3);
    ASSERT_NE(Level(), nullptr);
    Level()->NextClicked();  // level 1 on the first run: straight on to level 2, group 0
    Frames(5);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->gameObject()->name, "Level-two");
    EXPECT_EQ(Level()->m_groupIndex, 0);
    EXPECT_EQ(Level()->m_levelIdx, 2);
    // Finishing level 1 alone does not end the first run; the flag turns to 1 only after next on
    // level 2.
    EXPECT_EQ(engine::Preferences::GetInt("Tutorial", 0), 0);
    // Level() is looked up again because the level 1 object went away with its scene.
    Level()->NextClicked();
    Frames(5);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(root->m_loadedScene, 0);
    EXPECT_TRUE(root->uiRoot->activeSelf());
    EXPECT_EQ(engine::Preferences::GetInt("Tutorial", 0), 1);
    // Level 1 sets bit 0 and level 2 sets bit 1 of the group's key: 1 + 2 = 3.
    EXPECT_EQ(engine::Preferences::GetInt("Level0", 0), 3);
}

// Any stored value but 0 means the tutorial is done, for every reader: the launch shows the
// menu, and next on level 1 played from the menu goes back to the menu, not on to level 2.
TEST_F(GameFlowTest, AnyNonZeroTutorialValueMeansDone) {
    // 7 would expose a reader that compares with 1, and -1 one that tests for a value above 0.
    for (int stored : {1, 7, -1}) {
        SCOPED_TRACE(stored);
        engine::Preferences::SetInt("Tutorial", stored);
        // The previous pass logged the same menu line, which would satisfy the check after Boot.
        log.Clear();
        GameManager* root = Boot();
        ASSERT_TRUE(log.Contains("ShowSecletLevel-------------"));
        EXPECT_EQ(root->m_loadedScene, 0);
        root->LoadLevel(0, 1);
        Frames(3);
        ASSERT_NE(Level(), nullptr);
        Level()->NextClicked();
        Frames(5);
        EXPECT_EQ(Level(), nullptr) << "level 2 was opened";
        EXPECT_EQ(root->m_loadedScene, 0);
        EXPECT_TRUE(root->mainMenuCanvas->activeSelf());
        // Compared with 0 and not with the stored number, so the flow may rewrite the value as
        // long as it still means done.
        EXPECT_NE(engine::Preferences::GetInt("Tutorial", 0), 0);
    }
}

// A damaged level file: one error names the file, and the menu comes back instead of an empty
// board (a file that does not parse, and one that parses but holds no level).
TEST_F(GameFlowTest, ADamagedLevelFileIsNamedAndTheMenuComesBack) {
    // The texts fail at different stages: the first breaks off inside a key and cannot be parsed,
    // the second parses but has a number where the list belongs, and the third is a valid scene
    // without a LevelManager. The errors are partial texts; the first stops where the parser's own
    // message begins.
    const struct Case {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"cut short", R"({"objects": [{"name": "Level-one", "compo)", "Scene 'one' couldn't be loaded: scenes/one.json: "},
        {"no objects list", R"({"objects": 5})", "Level 1 (scenes/one.json) has no active LevelManager; back to the menu"},
        {"no level in it", R"({"objects": [{"name": "Stray"}]})", "Level 1 (scenes/one.json) has no active LevelManager"},
    };
    engine::Preferences::SetInt("Tutorial", 1);
    // One root serves all the cases, so each failed load must also leave the manager able to start
    // the next.
    GameManager* root = Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the file after Boot is enough, since the scene is read when the level is
        // loaded, not with the build list.
        Write("scenes/one.json", c.text);
        log.Clear();
        root->LoadLevel(0, 1);
        Frames(5);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        EXPECT_EQ(root->m_loadedScene, 0);
        EXPECT_TRUE(root->uiRoot->activeSelf());
        EXPECT_TRUE(root->mainMenuCanvas->activeSelf());
        EXPECT_EQ(engine::GameObject::Find("Stray"), nullptr);  // the broken scene is unloaded
        // Index 1 must be free again, because the next case loads the same scene.
        EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(1), nullptr);
    }
}

}  // namespace
