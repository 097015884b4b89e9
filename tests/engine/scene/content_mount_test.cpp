// Content mounts: files built at run time read as content, hide a folder file of the same name,
// and go when their prefix is unmounted; a scene mounted in memory loads through SceneManager.
#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"

namespace {

using engine::Content;

class ContentMountTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineRuntime::Init();
        engine::EngineRuntime::ResetForTests();
    }
    void TearDown() override {
        Content::UnmountAll("");
        engine::EngineRuntime::ResetForTests();
    }
};

TEST_F(ContentMountTest, MountedFilesReadAsContentUntilUnmounted) {
    std::string text, error;
    ASSERT_TRUE(Content::ReadText("project.json", text, error)) << error;
    ASSERT_TRUE(Content::Mount("project.json", "mounted"));
    ASSERT_TRUE(Content::Mount("scenes/generated/a.json", "{}"));
    ASSERT_TRUE(Content::Mount("scenes/generated/b.solution", "press 0 0"));
    EXPECT_TRUE(Content::ReadText("project.json", text, error));
    EXPECT_EQ(text, "mounted");
    EXPECT_TRUE(Content::ReadText("scenes/generated/b.solution", text, error));
    EXPECT_EQ(text, "press 0 0");

    Content::UnmountAll("scenes/generated/");
    EXPECT_FALSE(Content::IsMounted("scenes/generated/a.json"));
    EXPECT_FALSE(Content::ReadText("scenes/generated/a.json", text, error));
    EXPECT_TRUE(Content::IsMounted("project.json"));
    // Paths that climb out of the content folder are refused here as everywhere.
    EXPECT_FALSE(Content::Mount("../outside.json", "{}"));
    EXPECT_FALSE(Content::Mount("/etc/x.json", "{}"));
}

TEST_F(ContentMountTest, AMountedSceneLoadsLikeAFile) {
    ASSERT_TRUE(Content::Mount("scenes/generated/board.json", R"({"objects": [{"name": "Built"}]})"));
    auto op = engine::SceneManager::LoadSceneAsync("generated/board", engine::LoadSceneMode::Additive);
    for (int i = 0; i < 3 && !op->isDone; ++i) engine::FrameLoop::Get().Frame();
    ASSERT_TRUE(op->isDone);
    ASSERT_FALSE(op->failed);
    ASSERT_NE(op->scene, nullptr);
    EXPECT_EQ(op->scene->name, "board");
    EXPECT_EQ(op->scene->path, "scenes/generated/board.json");
    EXPECT_NE(engine::GameObject::Find("Built"), nullptr);
}

}  // namespace
