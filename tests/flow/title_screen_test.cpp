// The title screen: the main scene loads behind it, held until the services facade is set up,
// then replaces it; the ready signal follows 2.5 s after start unless the title is gone by then.
#include "flow/title_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "tests/services/services_fixture.h"

namespace {

class TitleScreenTest : public servicestest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        previousRoot_ = engine::Content::Root();
        content_ = dataDir_ / "content";
        std::filesystem::create_directories(content_ / "scenes");
        Write("scenes.json", R"({"boot": "title", "scenes": ["scenes/main.json"]})");
        Write("scenes/main.json", R"({"objects": [{"name": "MainMarker"}]})");
        Write("scenes/title.json", R"({"objects": [{"name": "Title", "components": [{"type": "TitleScreen"}]}]})");
        engine::Content::SetRoot(content_.string());
        engine::SceneManager::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadBuildList());
        UseFakes();
    }
    void TearDown() override {
        engine::SceneManager::Reset();
        engine::Content::SetRoot(previousRoot_);
        engine::SceneManager::LoadBuildList();  // the next test in this process sees the game's list
        ServicesTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(content_ / rel) << text; }
    static bool MainIsIn() { return engine::GameObject::Find("MainMarker") != nullptr; }

    std::filesystem::path content_;
    std::string previousRoot_;
};

TEST_F(TitleScreenTest, MainSceneWaitsForTheFacadeThenReplacesTheTitle) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("title"));
    Frames(120);  // loaded in the background, held: the facade has not reported ready
    EXPECT_FALSE(MainIsIn());
    ASSERT_NE(engine::GameObject::Find("Title"), nullptr);
    DeliverReady();
    Frames(3);
    EXPECT_TRUE(MainIsIn());
    EXPECT_EQ(engine::GameObject::Find("Title"), nullptr);  // replaced, with its sequence
    Frames(200);
    EXPECT_EQ(source().appIsReady, 0);  // the title was gone before its 2.5 s passed
}

TEST_F(TitleScreenTest, ReadySignalComesTwoAndAHalfSecondsAfterStart) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("title"));
    Frames(148);
    EXPECT_EQ(source().appIsReady, 0);
    Frames(4);
    EXPECT_EQ(source().appIsReady, 1);
    EXPECT_FALSE(MainIsIn());
}

}  // namespace
