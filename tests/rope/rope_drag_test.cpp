// Press, drag, release and return: press acceptance, the drag target, the budget while dragging,
// return timing and bend order, short segments, and the return's clean-up.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component_registry.h"
#include "rope/length_indicator.h"
#include "engine/ui/input_field.h"
#include "rope/rope_level_controller.h"
#include "services/send_delta_event.h"
#include "tests/rope/rope_fixture.h"

// A level controller for the tests: a pull counter and a tutorial object.
class TestLevel : public RopeLevelController {
    ENGINE_COMPONENT(TestLevel)
public:
    engine::ObjectPtr<engine::GameObject> tutorial;
    int pullCount = 0;
    bool TutorialActive() const override { return tutorial && tutorial->activeSelf(); }
    int PullCount() const override { return pullCount; }
    void SetPullCount(int count) override { pullCount = count; }
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("tutorial", tutorial);
        v.Field("pullCount", pullCount);
    }
};
ENGINE_REGISTER_COMPONENT(TestLevel);

namespace ropetest {
namespace {

class RopeDragTest : public RopeTest {
protected:
    static Json LevelNode(bool tutorialOn) {
        return Json::parse(std::string(R"({"name": "Level", "components": [{"type": "TestLevel", "tutorial": "Level/Tutorial", "pullCount": 7}],
            "children": [{"name": "Tutorial", "active": )") + (tutorialOn ? "true" : "false") + "}]}");
    }
    // Pulls the handle to (x, y) with the finger and waits until it is there.
    static void PullTo(PullRope* r, float x, float y, int settleFrames = 40) {
        Vec3 h = Handle(r)->position();
        Press(h.x, h.y);
        AimAlong(Vec2(h), {x, y});
        Frames(settleFrames);
    }
    // Frames until the rope has finished returning (OnReturned); -1 if it never did.
    static int FramesUntilReturned(PullRope* r, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!r->m_returning) return i;
        }
        return -1;
    }
};

TEST_F(RopeDragTest, PressOnTheHandleGrabsTheRope) {
    Load({LevelNode(false), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    auto* level = Find("Level")->GetComponent<TestLevel>();
    EXPECT_EQ(level->pullCount, 0);  // every rope resets the count when created
    int clicks = 0, drags = 0;
    rope->OnMouseClick.AddListener([&] { ++clicks; });
    rope->OnMouseDraging.AddListener([&] { ++drags; });
    EXPECT_FALSE(rope->RopeLine()->enabled());
    Press(0, 0);
    EXPECT_TRUE(rope->m_clicked);
    EXPECT_TRUE(rope->m_pulling);
    EXPECT_TRUE(rope->m_checking);
    EXPECT_FALSE(rope->IsDocked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(level->pullCount, 1);
    EXPECT_TRUE(rope->RopeLine()->enabled());
    EXPECT_TRUE(rope->m_circleCol->isTrigger());
    EXPECT_TRUE(PinAt("Rope/Anchor/Pin")->IsOn());  // the rope's own anchor pin
    // The first drag update gives the handle a weightless rigid body and aims half a unit above
    // the finger.
    engine::Input::QueuePointerMove(Pixel(1, 1));
    Frames(1);
    ASSERT_NE(rope->m_handleRigidbody.get(), nullptr);
    EXPECT_FLOAT_EQ(rope->m_handleRigidbody->gravityScale, 0);
    EXPECT_NEAR(rope->m_cursorPosition.x, 1, 1e-3f);
    EXPECT_NEAR(rope->m_cursorPosition.y, 1.5f, 1e-3f);
    Frames(3);
    EXPECT_EQ(drags, 4);  // one a frame while held
    // The cord's texture scrolls with the rope's length.
    float length = PullRope::CalculateRopeLength(rope->ConnectedPoints());
    EXPECT_GT(length, 0.5f);
    EXPECT_NEAR(rope->RopeLine()->material()->mainTextureOffset.x, -length, 1e-4f);
    EXPECT_EQ(rope->m_shadowsRenderer->positions(), rope->RopeLine()->positions());
}

TEST_F(RopeDragTest, PressMustLandWithin160PixelsOfTheHandle) {
    Load({RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    rope->m_circleCol->SetRadius(1.5f);  // a big collider, so only the distance rule decides
    float pixelsPerUnit = engine::Camera::main()->pixelsPerUnit();
    struct Case {
        float pixels;
        bool accepted;
    } cases[] = {{0, true}, {150, true}, {159, true}, {161, false}, {250, false}};
    for (auto& c : cases) {
        Press(c.pixels / pixelsPerUnit, 0);
        EXPECT_EQ(rope->m_clicked, c.accepted) << c.pixels << " px";
        if (rope->m_clicked) {
            // Put it back at rest before the next case.
            rope->m_clicked = false;
            rope->m_pulling = rope->m_checking = false;
        }
        engine::Input::QueuePointerUp(Pixel(0, 0));
        Frames(1);
        rope->StopAllCoroutines();
        rope->m_returning = false;
        rope->m_return = {};
    }
}

// A press anywhere on the ring drawn round a handle takes it (the ring's outer edge is 0.46 from
// the handle's centre); where two handles' rings overlap, the handle nearer the press wins.
TEST_F(RopeDragTest, APressOnTheRingTakesTheNearestHandle) {
    struct Case {
        const char* name;
        Vec2 press;
        const char* grabbed;  // "" for none
    } cases[] = {
        {"on the knob", {0, 0}, "A"},
        {"on the ring's outer edge", {0, -0.44f}, "A"},
        {"just outside the ring", {0, -0.5f}, ""},
        {"between the two, nearer A", {0.3f, 0}, "A"},
        {"between the two, nearer B", {0.42f, 0}, "B"},
        {"on B's ring, away from A", {1.1f, 0}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Load({RopeNode("A", 0, 0), RopeNode("B", 0.7f, 0)});
        // The ring is a trigger of its own: the handle's body keeps its small collider.
        ASSERT_FLOAT_EQ(Rope("A")->m_circleCol->radius(), 0.25f);
        Press(c.press.x, c.press.y);
        EXPECT_EQ(Rope("A")->m_clicked, std::string(c.grabbed) == "A");
        EXPECT_EQ(Rope("B")->m_clicked, std::string(c.grabbed) == "B");
    }
}

// A finger hides what it presses, so the rope heads half a unit above it, keeping where on the
// handle it was pressed; a mouse cursor does not, so the handle goes right under it.
TEST_F(RopeDragTest, TheTargetFollowsTheFingerAboveItAndTheMouseUnderIt) {
    struct Case {
        const char* name;
        engine::PointerKind kind;
        Vec2 press, drag;
        Vec2 target;
    } cases[] = {
        {"finger on the knob", engine::PointerKind::Touch, {0, 0}, {1, 1}, {1, 1.5f}},
        {"finger on the ring", engine::PointerKind::Touch, {0, -0.4f}, {1, 1}, {1, 1.9f}},
        {"mouse on the knob", engine::PointerKind::Mouse, {0, 0}, {1, 1}, {1, 1}},
        {"mouse on the ring", engine::PointerKind::Mouse, {0, -0.4f}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Load({RopeNode("Rope", 0, 0)});
        PullRope* rope = Rope("Rope");
        engine::Input::QueuePointerDown(Pixel(c.press.x, c.press.y), c.kind);
        Frames(1);
        ASSERT_TRUE(rope->m_clicked);
        engine::Input::QueuePointerMove(Pixel(c.drag.x, c.drag.y), c.kind);
        Frames(1);
        EXPECT_EQ(engine::Input::pointerKind(), c.kind);
        EXPECT_NEAR(rope->m_cursorPosition.x, c.target.x, 2e-3f);
        EXPECT_NEAR(rope->m_cursorPosition.y, c.target.y, 2e-3f);
        EXPECT_NEAR(rope->m_cursorPosition.z, 0, 1e-4f);
        Frames(60);
        EXPECT_NEAR(Vec2::Distance(Vec2(Handle(rope)->position()), c.target), 0, 2e-3f) << "the handle gets there";
    }
}

TEST_F(RopeDragTest, TutorialOwnsInputWhileItIsActive) {
    Load({LevelNode(true), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Press(0, 0);
    EXPECT_FALSE(rope->m_clicked);
    EXPECT_FALSE(rope->m_pulling);
    EXPECT_EQ(Find("Level")->GetComponent<TestLevel>()->pullCount, 0);
    Release();
    Find("Level/Tutorial")->SetActive(false);
    Press(0, 0);
    EXPECT_TRUE(rope->m_clicked);
}

TEST_F(RopeDragTest, ReturningRopeRefusesPresses) {
    Load({RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, 2, 0);
    Release();
    ASSERT_TRUE(rope->m_return.running());
    Vec3 h = Handle(rope)->position();
    Press(h.x, h.y);
    EXPECT_FALSE(rope->m_clicked);
    Release();
    ASSERT_GT(FramesUntilReturned(rope), 0);
    Press(0, 0);
    EXPECT_TRUE(rope->m_clicked);
}

TEST_F(RopeDragTest, HandleStopsAtTheBudgetAndTheMarkerShows) {
    Load({RopeNode("Rope", 0, -3, Json{{"m_ropeLength", 2.0}})});
    PullRope* rope = Rope("Rope");
    PullTo(rope, 0, 2, 60);
    // The budget is measured to the target, and the handle heads no further than the budget.
    float reach = Vec2::Distance(Vec2(Handle(rope)->position()), {0, -3});
    EXPECT_NEAR(reach, 2.0f, 0.05f);
    EXPECT_NEAR(rope->CalculateDistToCursor(), 1.75f, 0.05f);  // the line ends 0.25 short of it
    EXPECT_TRUE(rope->m_limitReached->activeSelf());
    EXPECT_FLOAT_EQ(rope->m_lengthIndicator->fillAmount, 0);
}

TEST_F(RopeDragTest, ReturnWalksAtFiveUnitsASecondForAtMostTwoSeconds) {
    struct Case {
        float length;
        float seconds;
    } cases[] = {{3, 0.6f}, {8, 1.6f}, {12, 2.0f}};
    for (auto& c : cases) {
        Reset();
        Load({RopeNode("Rope", 0, -4.5f, Json{{"m_ropeLength", 40}})});
        PullRope* rope = Rope("Rope");
        // The line ends a quarter handle short of the handle: aim 0.25 past the length.
        PullTo(rope, 0, -4.5f + c.length + 0.25f, 90);
        ASSERT_NEAR(PullRope::CalculateRopeLength(rope->ConnectedPoints()), c.length, 0.02f);
        Vec3 anchor = rope->m_startPoint->position();
        int returned = 0;
        rope->OnReturned.AddListener([&] { ++returned; });
        Release();
        int walk = 0;
        for (; walk < 300 && Vec3::Distance(Handle(rope)->position(), anchor) > 1e-4f; ++walk) Frames(1);
        EXPECT_NEAR(Seconds(walk), c.seconds, 0.05f) << c.length;
        int settle = FramesUntilReturned(rope);
        EXPECT_GT(settle, 0);
        EXPECT_EQ(returned, 1);
    }
}

TEST_F(RopeDragTest, ReturnVisitsTheBendsLastFirstAndPutsEachPinOutOnArrival) {
    Load({PinNode("P1", 1, 0.3f), PinNode("P2", 1.8f, 1.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Press(0, 0);
    rope->m_movementSpeed = 10000;
    auto sweep = [&](Vec2 to) {
        Vec2 from(Handle(rope)->position());
        int n = static_cast<int>(std::ceil(Vec2::Distance(from, to) / 0.01f));
        for (int i = 1; i <= n; ++i) {
            Vec2 p = Vec2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n));
            rope->m_cursorPosition = Vec3(p.x, p.y, 0);
            rope->FixedUpdate();
        }
    };
    sweep({2, 0});
    sweep({2.4f, 1.0f});
    sweep({1.4f, 2.4f});
    ASSERT_EQ(rope->PinList(), (std::vector<Pin*>{PinAt("P1"), PinAt("P2")}));
    Pin* p1 = PinAt("P1");
    Pin* p2 = PinAt("P2");
    Release();
    // Follow the handle: it reaches P2's rim, then P1's, then the anchor. P2 goes out when the
    // handle reaches it, while P1 stays lit until the handle gets there.
    int phase = 0;  // 0 heading for P2, 1 heading for P1, 2 heading home
    bool p1LitAfterP2Out = false;
    for (int i = 0; i < 300 && rope->m_returning; ++i) {
        Frames(1);
        Vec2 h(Handle(rope)->position());
        if (phase == 0 && Vec2::Distance(h, {1.8f, 1.3f}) < 0.2f) phase = 1;
        if (phase == 1 && !p2->IsOn()) p1LitAfterP2Out = p1->IsOn();
        if (phase == 1 && Vec2::Distance(h, {1, 0.3f}) < 0.2f) phase = 2;
        if (phase < 1) {
            EXPECT_TRUE(p2->IsOn());
        }
    }
    EXPECT_EQ(phase, 2);
    EXPECT_TRUE(p1LitAfterP2Out);
    EXPECT_FALSE(p1->IsOn());
    EXPECT_FALSE(p2->IsOn());
    EXPECT_FALSE(PinAt("Rope/Anchor/Pin")->IsOn());
}

TEST_F(RopeDragTest, ReturnCleansUp) {
    Load({RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, 1.5f, 1.0f);
    Release();
    ASSERT_GT(FramesUntilReturned(rope), 0);
    EXPECT_FALSE(rope->m_pulling);
    EXPECT_FALSE(rope->m_checking);
    EXPECT_FALSE(rope->m_return.running());
    EXPECT_TRUE(rope->FullPinList().empty());
    ASSERT_EQ(rope->ConnectedPoints().size(), 2u);
    EXPECT_EQ(rope->ConnectedPoints()[0], rope->transform()->position());
    EXPECT_FALSE(rope->RopeLine()->enabled());
    EXPECT_FLOAT_EQ(rope->m_lengthIndicator->fillAmount, 1);
    EXPECT_EQ(Handle(rope)->position(), rope->m_startPoint->position());
    EXPECT_EQ(rope->enterPoint, Handle(rope)->position());
    EXPECT_EQ(Handle(rope)->GetChild(0)->localPosition(), Vec3{});
    EXPECT_FALSE(rope->m_circleCol->isTrigger());
    EXPECT_FALSE(PinAt("Rope/Anchor/Pin")->IsOn());
}

TEST_F(RopeDragTest, ShortLastSegmentIsSkippedAtOnce) {
    Load({PinNode("P1", 1, 0.3f), PinNode("P2", 1.8f, 1.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    engine::Transform* p1 = Find("P1")->transform();
    engine::Transform* p2 = Find("P2")->transform();
    PinAt("P1")->ActivatePin(rope);
    PinAt("P2")->ActivatePin(rope);
    // anchor, bend on P1, bend on P2, and an end only 0.05 past the P2 bend.
    Vec3 b2{1.66f, 1.3f, 0};
    PullRopeTestAccess::Points(*rope) = {{0, 0, 0.1f}, {1.1f, 0.2f, 0}, b2, b2 + Vec3{0.05f, 0, 0}};
    PullRopeTestAccess::FullPinList(*rope) = {p1, p2};
    Handle(rope)->SetPosition(b2 + Vec3{0.05f, 0, 0});
    rope->StartCoroutine(rope->ReturnRope());
    // Still in the first step: the short segment went with its bend, without animation.
    EXPECT_EQ(rope->FullPinList().size(), 1u);
    EXPECT_FALSE(PinAt("P2")->IsOn());
    EXPECT_TRUE(PinAt("P1")->IsOn());
    ASSERT_GT(FramesUntilReturned(rope), 0);
    EXPECT_FALSE(PinAt("P1")->IsOn());
}

TEST_F(RopeDragTest, SecondReturnWaitsForTheFirstAndEndsAtOnce) {
    Load({RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, 2, 0);
    Release();
    ASSERT_TRUE(rope->m_returning);
    int returned = 0;
    rope->OnReturned.AddListener([&] { ++returned; });
    auto second = rope->StartCoroutine(rope->ReturnRope());
    int first = FramesUntilReturned(rope);
    ASSERT_GT(first, 0);
    Frames(3);
    EXPECT_TRUE(second.done());
    EXPECT_EQ(returned, 2);
    EXPECT_FALSE(rope->m_returning);
}

TEST_F(RopeDragTest, StoppedReturnDoesNotBlockTheNextOne) {
    // The hint system stops the returns it started; the rope must take the next one.
    Load({RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, 2, 0);
    Release();
    ASSERT_TRUE(rope->m_returning);
    Frames(5);
    rope->StopAllCoroutines();
    EXPECT_FALSE(rope->m_returning);
    EXPECT_FALSE(rope->m_return.running());
    auto again = rope->StartCoroutine(rope->ReturnRope());
    EXPECT_TRUE(rope->m_returning);
    ASSERT_GT(FramesUntilReturned(rope), 0);
    EXPECT_TRUE(again.done());
}

TEST_F(RopeDragTest, PairedRopeNeverGrabbedMeasuresNothing) {
    Load({RopeNode("RopeA", 0, -2, Json{{"m_ropeLength", 3.0}, {"m_pullRope", "RopeB"}}),
          RopeNode("RopeB", 2, 3, Json{{"m_ropeLength", 3.0}, {"m_pullRope", "RopeA"}})});
    PullRope* a = Rope("RopeA");
    PullRope* b = Rope("RopeB");
    Vec3 h = Handle(a)->position();
    Press(h.x, h.y);
    AimAt(0, -1);
    Frames(20);
    EXPECT_TRUE(b->m_checking);
    EXPECT_FALSE(b->m_pulling);
    EXPECT_NEAR(PullRope::CalculateRopeLength(b->ConnectedPoints()), 0, 1e-4f);
    EXPECT_NEAR(a->CalculateDistToCursor(), 0.75f, 0.05f);  // 1 unit pulled, 0.25 short of the handle
    EXPECT_FALSE(a->m_limitReached->activeSelf());
}

TEST_F(RopeDragTest, TailLinksTrailTheHandleLikeASlackCord) {
    Load({RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    ASSERT_EQ(rope->m_physics.size(), 4u);
    Frames(1);
    for (auto& link : rope->m_physics) EXPECT_EQ(link->position(), Handle(rope)->position());
    Handle(rope)->SetPosition({2, 0, 0});
    Frames(1);
    // Each link stays within its spacing of the one ahead; the chain trails behind the handle.
    Vec3 ahead = Handle(rope)->position();
    for (auto& link : rope->m_physics) {
        EXPECT_LE(Vec3::Distance(link->position(), ahead), 0.12f + 1e-4f);
        EXPECT_LT(link->position().x, ahead.x);
        ahead = link->position();
    }
    Frames(120);  // at rest the cord draws in under the handle
    EXPECT_LT(Vec3::Distance(rope->m_physics.back()->position(), Handle(rope)->position()), 0.01f);
}

TEST_F(RopeDragTest, SpeedModifierFieldTunesTheHandleSpeed) {
    Json field = Json::parse(R"({"name": "SpeedModifier", "components": [{"type": "InputField"}]})");
    Load({field, RopeNode("Rope", 0, 0, Json{{"m_movementSpeed", 8}})});
    PullRope* rope = Rope("Rope");
    auto* input = Find("SpeedModifier")->GetComponent<engine::InputField>();
    EXPECT_EQ(input->text(), "8");
    struct Case {
        const char* typed;
        float speed;
    } cases[] = {{"12", 12}, {"1.5", 12}, {"fast", 12}, {" 20 ", 20}, {"", 20}, {"-3", -3}};
    for (auto& c : cases) {
        input->SetText(c.typed);
        EXPECT_FLOAT_EQ(rope->m_movementSpeed, c.speed) << c.typed;
    }
}

TEST_F(RopeDragTest, EveryRopeIsCountedForAnalyticsWhenCreated) {
    Corvane::SendDeltaEvent::ResetRopes();
    Load({RopeNode("RopeA", 0, 0), RopeNode("RopeB", 1, 0), RopeNode("RopeC", 2, 0)});
    EXPECT_EQ(Corvane::SendDeltaEvent::numberOfStrings, 3);
}

}  // namespace
}  // namespace ropetest
