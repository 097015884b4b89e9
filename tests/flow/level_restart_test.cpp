// The level's restart button: every rope goes home on its own return sequence, docked ones
// included, no pin stays lit but the anchors, nothing is marked as a hint, pulls start again.
#include <gtest/gtest.h>

#include "flow/level_manager.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"
#include "tests/rope/rope_fixture.h"

namespace {

using ropetest::Json;
using ropetest::Vec2;

class LevelRestartTest : public ropetest::RopeTest {
  protected:
    void SetUp() override {
        RopeTest::SetUp();
        Json controller{{"name", "LevelUI"},
                        {"components", Json::array({Json{{"type", "LevelManager"}, {"m_restartButton", "LevelUI/Restart"}}})},
                        {"children", Json::array({Json{{"name", "Restart"}}})}};
        Load({PinWithDock("P1", 1.5f, 0.0f, 0.0f, -0.6f), PinNode("P2", -1.5f, 0.0f),
              RopeNode("RopeA", 0.0f, 2.0f, Json{{"m_ropeLength", 12.0f}}),
              RopeNode("RopeB", 0.0f, -2.5f, Json{{"m_ropeLength", 12.0f}}), controller});
        Frames(2);
        level = Find("LevelUI")->GetComponent<LevelManager>();
    }
    // Drags a rope's handle from its anchor along the waypoints, leaving it held.
    void DragThrough(Vec2 anchor, std::initializer_list<Vec2> waypoints) {
        Press(anchor.x, anchor.y);
        Vec2 at = anchor;
        for (Vec2 w : waypoints) {
            AimAlong(at, w);
            at = w;
        }
    }
    static int LitPins() {
        int n = 0;
        for (const char* p : {"P1", "P2"}) n += PinAt(p)->IsOn() ? 1 : 0;
        return n;
    }
    LevelManager* level = nullptr;
};

TEST_F(LevelRestartTest, EveryRopeGoesHomeWithNoPinLitAndNoMark) {
    // Rope A wraps P1 and docks below it; rope B wraps P2 and is let go to return by itself.
    DragThrough({0, 2}, {{2.2f, 0.6f}, {2.2f, -0.4f}, {1.5f, -0.6f}});
    Frames(30);
    Release();
    Frames(30);
    ASSERT_TRUE(Rope("RopeA")->IsDocked());
    DragThrough({0, -2.5f}, {{-2.2f, -0.6f}, {-2.2f, 0.6f}});
    Frames(10);
    Release();
    EXPECT_GE(LitPins(), 1);
    EXPECT_GE(level->pullCount, 2);

    level->RestartClicked();
    Frames(120);
    for (const char* name : {"RopeA", "RopeB"}) {
        PullRope* rope = Rope(name);
        EXPECT_EQ(rope->ConnectedPoints().size(), 2u) << name;  // anchor and handle only
        EXPECT_LT((Handle(rope)->position() - rope->transform()->position()).magnitude(), 0.05f) << name;
    }
    EXPECT_EQ(LitPins(), 0);
    for (const char* p : {"P1", "P2"}) EXPECT_FALSE(PinAt(p)->m_hintActive) << p;
    EXPECT_EQ(level->pullCount, 0);
    EXPECT_FALSE(level->m_hintClicked);

    // A rope sent home from its dock can be played and docked again.
    DragThrough({0, 2}, {{2.2f, 0.6f}, {2.2f, -0.4f}, {1.5f, -0.6f}});
    Frames(30);
    Release();
    Frames(30);
    EXPECT_TRUE(Rope("RopeA")->IsDocked());
    EXPECT_TRUE(PinAt("P1")->IsOn());
}

TEST_F(LevelRestartTest, AWonLevelHasNoRestart) {
    level->LevelCompleted();
    EXPECT_FALSE(Find("LevelUI/Restart") && Find("LevelUI/Restart")->activeSelf());
    DragThrough({0, 2}, {{2.2f, 0.6f}});
    Release();
    level->RestartClicked();  // ignored after the win
    EXPECT_EQ(level->pullCount, 1);
}

}  // namespace
