// Derived pointer events (made by the game from keys): the frame takes them like a finger's,
// but a recording does not, since replaying the keys makes them again.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::InputEvent;

// Queues key events and derived pointer events, then checks both the snapshot of the frame and
// what the observer was told. Queued events take effect at BeginFrame, so each check follows one.
// The fixture's observer keeps the kind of every event it sees, and derived ones must be missing
// from that list.
class DerivedInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        Input::SetObserver([this](const InputEvent& e) { seen.push_back(e.kind); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to go before the fixture does.
        Input::SetObserver(nullptr);
        Input::Reset();
    }
    std::vector<InputEvent::Kind> seen;
};

TEST_F(DerivedInputTest, TakenByTheFrameButNotObserved) {
    Input::QueueKeyDown(engine::KeyCode::Space);
    Input::QueueDerivedPointer(InputEvent::Kind::PointerDown, {100, 200});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition().x, 100);
    EXPECT_EQ(seen, (std::vector<InputEvent::Kind>{InputEvent::Kind::KeyDown}));

    Input::QueueDerivedPointer(InputEvent::Kind::PointerMove, {150, 200});
    Input::QueueDerivedPointer(InputEvent::Kind::PointerUp, {150, 200});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition().x, 150);
    // Still just the key press of the first frame: the move and the release changed the snapshot
    // unobserved.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DerivedInputTest, OnlyPointerKindsAndFinitePositions) {
    Input::QueueDerivedPointer(InputEvent::Kind::KeyDown, {0, 0});
    Input::QueueDerivedPointer(InputEvent::Kind::PointerDown, {std::numeric_limits<float>::quiet_NaN(), 0});
    Input::BeginFrame();
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
