// Animator: clip poses, trigger transitions, animation events and the zero-time pose.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/scene/component_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

// Receives animation events as messages and logs each call in order, with Mark's argument
// appended, so tests can check which events fired and how often. The "function" names in the
// controllers must match the names registered here. One handler is registered as NonPublic and the
// other as Public, so events are shown to reach both.
class EventSink : public engine::Behaviour {
    ENGINE_COMPONENT(AnimatorEventSink)
public:
    std::vector<std::string> calls;
    void Release() { calls.push_back("Release"); }
    void Mark(const std::string& a) { calls.push_back("Mark:" + a); }
    static void RegisterMessages(engine::MessageTable& t) {
        t.Add("Release", &EventSink::Release, engine::MessageVisibility::NonPublic);
        t.Add("Mark", &EventSink::Mark, engine::MessageVisibility::Public);
    }
};
ENGINE_REGISTER_COMPONENT(EventSink);

// Keys are a time followed by the components of the property. Drag states no length; its last key
// and its event both sit at 1.0. The "*" transition applies from whichever state is current, Drag
// itself included.
const char* kController = R"({
  "defaultState": "Drag",
  "states": [
    {"name": "Drag", "clip": {"tracks": [{"target": "Handle", "property": "localPosition",
                                          "keys": [[0, 0, 0, 0], [1, 2, 0, 0]]}],
                              "events": [{"time": 1.0, "function": "Release"}]}},
    {"name": "Idle", "loop": true, "clip": {"length": 0.5, "events": [{"time": 0.25, "function": "Mark", "argument": "tick"}]}}
  ],
  "transitions": [{"from": "Drag", "to": "Idle", "trigger": "Start"}, {"from": "*", "to": "Drag", "trigger": "Reset"}]
})";

class AnimatorTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = engine::GameObject::Create("Tutorial");
        // The track's target "Handle" is looked up by name from the animator's object, so it must
        // be its child and carry exactly this name.
        handle = engine::GameObject::Create("Handle", go->transform());
        sink = go->AddComponent<EventSink>();
        animator = go->AddComponent<engine::Animator>();
        engine::Json j;
        std::string err;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a
        // half-built controller.
        ASSERT_TRUE(engine::ParseJson(kController, j, err)) << err;
        ASSERT_TRUE(animator->SetController(j));
    }
    engine::GameObject* handle = nullptr;
    EventSink* sink = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, SamplesTracksAndFiresTheEndEventOnce) {
    // Half of the 1 s clip, so x is halfway from 0 to 2.
    animator->Update(0.5f);
    EXPECT_NEAR(handle->transform()->localPosition().x, 1.0f, 1e-5);
    EXPECT_TRUE(sink->calls.empty());
    // The time would reach 1.1, past the end at 1.0: the pose stays on the last key, and the event
    // that lies exactly on the end still fires.
    animator->Update(0.6f);
    EXPECT_NEAR(handle->transform()->localPosition().x, 2.0f, 1e-5) << "clamped at the end";
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Release"}));
    animator->Update(1.0f);
    EXPECT_EQ(sink->calls.size(), 1u) << "a non-looping state fires its events once";
}

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndAreConsumed) {
    // A trigger only takes effect in the next Update, and the transition that uses it clears it.
    animator->SetTrigger("Start");
    animator->Update(0.1f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Start"));
    animator->Update(1.0f);  // two loops of 0.5 s: the 0.25 event fires on each
    EXPECT_EQ(std::count(sink->calls.begin(), sink->calls.end(), "Mark:tick"), 2);
    animator->SetTrigger("Start");  // no transition from Idle on Start: stays set
    animator->Update(0.1f);
    EXPECT_TRUE(animator->IsTriggerSet("Start"));
    // Start has to be cleared first: left set, it would be waiting when Drag is entered and could
    // send the animator straight on to Idle.
    animator->ResetTrigger("Start");
    animator->SetTrigger("Reset");
    // A zero step is enough to take a transition; time need not advance.
    animator->Update(0);
    EXPECT_EQ(animator->currentState(), "Drag");
}

TEST_F(AnimatorTest, ZeroTimeUpdatePosesTheFirstFrame) {
    // The handle is moved to x = 1.4 first, so the zero below can only come from the restarted
    // state being posed. Drag re-enters itself through "*", which sets its time back to 0.
    animator->Update(0.7f);
    animator->SetTrigger("Reset");
    animator->Update(0);
    EXPECT_NEAR(handle->transform()->localPosition().x, 0.0f, 1e-5);
    EXPECT_NEAR(animator->stateTime(), 0.0f, 1e-6);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvanceWithFrames) {
    animator->SetEnabled(false);
    // Here the frame loop drives the animator instead of a direct Update. The frames spent
    // disabled are not caught up later: after enabling, only the second 30 frames count, and they
    // make up 0.5 s.
    Frames(30);
    EXPECT_NEAR(animator->stateTime(), 0.0f, 1e-6);
    animator->SetEnabled(true);
    Frames(30);
    // The looser tolerance leaves room for rounding across thirty small float steps.
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-3);
}

TEST_F(AnimatorTest, MalformedControllerIsReported) {
    engine::Json bad;
    std::string err;
    // The text is valid JSON, so parsing succeeds; the unknown property is only rejected by
    // SetController.
    ASSERT_TRUE(engine::ParseJson(R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "wobble", "keys": []}]}}]})", bad, err));
    EXPECT_FALSE(animator->SetController(bad));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown animated property 'wobble'"));
    animator->Update(1.0f);  // no states: nothing happens, nothing breaks
}

TEST_F(AnimatorTest, AHugeSpeedOnALoopingStateEndsTheUpdate) {
    // At this speed one update spans ~1e31 loops; subtracting the length from such a time no
    // longer changes it, so an unbounded wrap loop would never return.
    engine::Json fast;
    std::string err;
    ASSERT_TRUE(engine::ParseJson(R"({"states": [{"name": "Spin", "loop": true, "speed": 7.7e31,
        "clip": {"length": 2, "events": [{"time": 1, "function": "Mark", "argument": "tick"}]}}]})", fast, err));
    ASSERT_TRUE(animator->SetController(fast));
    animator->Update(10.0f);
    // The clip has one event per loop, so the number of calls shows how many wraps were really
    // walked.
    EXPECT_LE(sink->calls.size(), 17u) << "events fire for a bounded number of wraps";
    EXPECT_GE(sink->calls.size(), 1u);
    // Once the wraps are cut short, the time must still land inside the clip, whose length is 2,
    // or sampling and the next update would start from a huge value.
    EXPECT_GE(animator->stateTime(), 0.0f);
    EXPECT_LE(animator->stateTime(), 2.0f);
}

TEST_F(AnimatorTest, MembersOfTheWrongTypeAreReportedNotThrown) {
    // Each text parses as JSON but holds a member of the wrong kind or size. The value 1e39 is a
    // fine double yet lies beyond the largest float, about 3.4e38, so it has to be caught before
    // it is narrowed.
    struct Case {
        const char* controller;
        const char* expected;
    } cases[] = {
        {R"({"states": [{"name": "A", "clip": {"length": [1]}}]})", "state 'A': \"length\" must be a number, got [1]"},
        {R"({"states": [{"name": 5}]})", "\"name\" must be text, got 5"},
        {R"({"states": [{"name": "A", "loop": "yes"}]})", "\"loop\" must be true or false"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "localScale", "keys": [[0, 1e39, 1, 1]]}]}}]})",
         "key values must be numbers within the float range"},
        {R"({"states": [{"name": "A", "clip": {"events": [{"time": "soon", "function": "F"}]}}]})", "\"time\" must be a number"},
        {R"({"states": "A"})", "\"states\" must be a list"},
        {R"({"states": [], "transitions": [7]})", "a transition must be an object"},
        {R"({"states": [{"name": "A"}], "defaultState": false})", "\"defaultState\" must be text"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.controller);
        // Messages from the previous case would otherwise satisfy the check for this one.
        log.Clear();
        engine::Json bad;
        std::string err;
        ASSERT_TRUE(engine::ParseJson(c.controller, bad, err)) << err;
        EXPECT_FALSE(animator->SetController(bad));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.expected)) << (log.Texts().empty() ? "" : log.Texts().back());
        // A refused controller leaves no states at all: neither the ones read before the error nor
        // those of the controller loaded earlier.
        EXPECT_TRUE(animator->states().empty());
    }
}

}  // namespace

namespace {
// These tests build their own object, so the fixture adds nothing to the engine set-up.
class AnimatorPropertiesTest : public enginetest::EngineTest {};

TEST_F(AnimatorPropertiesTest, ColourAndAlphaTracksReachRenderersAndGroups) {
    auto* go = engine::GameObject::Create("Logo");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* animator = go->AddComponent<engine::Animator>();
    engine::Json j;
    std::string err;
    // Without a "target" a track acts on the animator's own object. Colour keys hold a time and
    // four channels, alpha keys a time and one value.
    ASSERT_TRUE(engine::ParseJson(R"({"states": [{"name": "Fade", "clip": {"tracks": [
        {"property": "color", "keys": [[0, 1, 1, 1, 1], [1, 1, 0, 0, 0.5]]},
        {"property": "alpha", "keys": [[0, 1], [1, 0]]}]}}]})", j, err)) << err;
    ASSERT_TRUE(animator->SetController(j));
    animator->Update(0.5f);
    EXPECT_NEAR(sprite->color.g, 0.5f, 1e-5);
    // Halfway from 1 to 0.5 is 0.75. The alpha track, at 0.5 by now, goes to the canvas group and
    // leaves the sprite's own alpha alone.
    EXPECT_NEAR(sprite->color.a, 0.75f, 1e-5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
}
}  // namespace
