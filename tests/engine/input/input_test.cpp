// Input: positions that are no place on the screen never reach the snapshot, what a frame takes
// can be observed and fed back to give the same snapshot, and the pointer knows what moves it.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using engine::Vec2;

// Feeds the static Input queue and reads the snapshot that BeginFrame makes of it. One test slips
// NaN and infinite positions in during a press and checks that the press survives; the other
// records the observed events and queues them again to get the same frames. Source, observer and
// queue are static, so the fixture clears them after each test.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        Input::SetSource(nullptr);
        Input::SetObserver(nullptr);
        Input::Reset();
    }
};

TEST_F(InputTest, NonFinitePointerPositionsAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Input::QueuePointerDown({100, 200});
    Input::BeginFrame();
    for (Vec2 bad : {Vec2{nan, 5}, Vec2{5, nan}, Vec2{inf, 0}, Vec2{0, -inf}}) {
        Input::QueuePointerMove(bad);
        Input::QueuePointerUp(bad);
        // The general Queue call is tried beside the named helpers, so a bad position has to be
        // dropped on that path too.
        Input::Queue({InputEvent::Kind::PointerDown, KeyCode::None, bad, {}});
        Input::BeginFrame();
        EXPECT_EQ(Input::mousePosition().x, 100);
        EXPECT_EQ(Input::mousePosition().y, 200);
        EXPECT_TRUE(Input::GetMouseButton(0)) << "the dropped release did not end the press";
        EXPECT_FALSE(Input::GetMouseButtonUp(0));
    }
    Input::QueuePointerUp({110, 210});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition().x, 110);
}

TEST_F(InputTest, ObservedEventsFedBackGiveTheSameFrames) {
    // Record: what each frame takes, with a tapped key's release seen in the frame after it.
    std::vector<std::pair<int, InputEvent>> seen;
    // Shared on purpose between the observer and the loop in play: an event is filed under the
    // frame whose BeginFrame delivered it.
    int frame = 0;
    Input::SetObserver([&](const InputEvent& e) { seen.emplace_back(frame, e); });
    auto play = [&](auto feed) {
        std::vector<std::vector<bool>> snapshots;
        for (frame = 0; frame < 4; ++frame) {
            feed(frame);
            Input::BeginFrame();
            snapshots.push_back({Input::GetKeyDown(KeyCode::Escape), Input::GetKey(KeyCode::Escape),
                                 Input::GetKeyUp(KeyCode::Escape), Input::GetMouseButtonDown(0),
                                 Input::GetMouseButton(0), Input::GetMouseButtonUp(0)});
        }
        return snapshots;
    };
    auto original = play([](int f) {
        if (f == 0) Input::QueueKeyTap(KeyCode::Escape);
        if (f == 1) Input::QueuePointerDown({1, 2});
        if (f == 2) Input::QueuePointerUp({3, 4});
    });
    // Without this the replay would append its own events to the list it is reading from.
    Input::SetObserver(nullptr);
    // Escape down in frame 0, Escape up and pointer down in frame 1, pointer up in frame 2.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].first, 1);
    EXPECT_EQ(seen[1].second.kind, InputEvent::Kind::KeyUp) << "the tap's release is its own event";

    Input::Reset();
    auto replayed = play([&](int f) {
        // The release of the tapped key is queued here as a plain event in frame 1, not as part of
        // a tap, and the snapshots must still match.
        for (auto& [at, e] : seen)
            if (at == f) Input::Queue(e);
    });
    EXPECT_EQ(replayed, original);
}

TEST_F(InputTest, ThePointerIsAFingerUntilAMouseMovesIt) {
    using engine::PointerKind;
    EXPECT_EQ(Input::pointerKind(), PointerKind::Touch);
    Input::QueuePointerMove({1, 1}, PointerKind::Mouse);
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerKind(), PointerKind::Mouse);
    // Events the game derives from other input leave the pointer what it was.
    Input::QueueDerivedPointer(InputEvent::Kind::PointerDown, {2, 2});
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerKind(), PointerKind::Mouse);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The latest event of a frame decides.
    Input::QueuePointerMove({3, 3}, PointerKind::Mouse);
    Input::QueuePointerUp({3, 3});
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerKind(), PointerKind::Touch);
    Input::QueuePointerDown({4, 4}, PointerKind::Mouse);
    Input::BeginFrame();
    Input::Reset();
    EXPECT_EQ(Input::pointerKind(), PointerKind::Touch);
}

}  // namespace
