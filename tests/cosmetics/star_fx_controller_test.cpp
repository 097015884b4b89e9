// The star reveal: one star per delay, the count read at every step and clamped to the stars
// there are, the reveal ending one step after the last star, the down-arrow restart, and the
// most recent controller as the shared one.
#include "cosmetics/star_fx_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

namespace {

// Drives starFxController frame by frame and counts the visible stars, which pins the reveal to
// exact frames. Make builds a controller with its star children and sets delay and ea before any
// frame runs; Frames then moves time on. Shown counts through stars_, the fixture's own list.
// During a reveal currentEa holds the number of stars shown so far; when it ends, isEnd is set and
// currentEa returns to 0.
class StarFxControllerTest : public enginetest::EngineTest {
  protected:
    // A delay of 0.09 s is crossed on the 6th frame of 1/60 s after each step.
    static constexpr int kStep = 6;
    // A second call appends to stars_, so Shown then counts the stars of both controllers unless
    // the list is cleared in between.
    starFxController* Make(int stars, int ea) {
        engine::GameObject* go = engine::GameObject::Create("Stars");
        auto* fx = go->AddComponent<starFxController>();
        for (int i = 0; i < stars; ++i) {
            engine::GameObject* star = engine::GameObject::Create("Star" + std::to_string(i), go->transform());
            stars_.push_back(star);
            fx->starFX.emplace_back(star);
        }
        // 0.09 s lies between 5 frames (0.083 s) and 6 frames (0.1 s), far enough from both that
        // rounding cannot move the step to another frame.
        fx->delay = 0.09f;
        fx->ea = ea;
        return fx;
    }
    int Shown() const {
        int n = 0;
        for (engine::GameObject* s : stars_) n += s->activeSelf();
        return n;
    }
    std::vector<engine::GameObject*> stars_;
};

TEST_F(StarFxControllerTest, RevealsOneStarPerDelayAndEndsOneStepAfterTheLast) {
    struct Case {
        const char* what;
        int stars, ea;
        int revealed;  // stars shown at the end
    };
    const Case cases[] = {
        {"three of three", 3, 3, 3},
        {"two of three", 3, 2, 2},
        {"none: ends after one delay", 3, 0, 0},
        {"a count above the stars reveals them all", 3, 5, 3},
        {"a negative count reveals none", 3, -1, 0},
        {"a longer row", 5, 5, 5},
    };
    for (const Case& c : cases) {
        // Resetting the runtime ends the objects of the case before, so the raw pointers in stars_
        // must be dropped with them.
        engine::EngineRuntime::ResetForTests();
        stars_.clear();
        starFxController* fx = Make(c.stars, c.ea);
        Frames(1);
        EXPECT_EQ(Shown(), 0) << c.what << ": every star hidden at the start";
        for (int step = 1; step <= c.revealed; ++step) {
            // One frame of the step has already run. Four more make 5 with the star still hidden,
            // the 6th shows it, and the extra frame at the end of the loop puts the next step in
            // the same position.
            Frames(kStep - 2);
            EXPECT_EQ(Shown(), step - 1) << c.what << ": just before step " << step;
            Frames(1);
            EXPECT_EQ(Shown(), step) << c.what << ": step " << step;
            EXPECT_EQ(fx->currentEa, step);
            Frames(1);
        }
        EXPECT_FALSE(fx->isEnd) << c.what;
        // Again one frame of the step is behind us, so 5 more reach the 6th, where the reveal
        // ends. With no stars to reveal this is the first step.
        Frames(kStep - 1);
        EXPECT_TRUE(fx->isEnd) << c.what << ": one step after the last star";
        EXPECT_EQ(fx->currentEa, 0);
        EXPECT_EQ(Shown(), c.revealed) << c.what;
        Frames(3 * kStep);
        EXPECT_EQ(Shown(), c.revealed) << c.what << ": nothing more once ended";
    }
}

TEST_F(StarFxControllerTest, ACountChangedDuringTheRevealTakesEffectAtTheNextStep) {
    starFxController* fx = Make(3, 3);
    Frames(kStep);
    ASSERT_EQ(Shown(), 1);
    fx->ea = 1;  // already reached: the next step ends the reveal
    Frames(kStep);
    EXPECT_TRUE(fx->isEnd);
    EXPECT_EQ(Shown(), 1);

    fx->Reset();
    fx->ea = 1;
    Frames(kStep);
    ASSERT_EQ(Shown(), 1);
    // Raised before the next step, which would have ended the reveal at 1. Two more steps bring
    // the second and third star.
    fx->ea = 3;
    Frames(2 * kStep);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(StarFxControllerTest, TheDownArrowRestartsTheReveal) {
    starFxController* fx = Make(4, 4);
    // Four stars and the closing step take 5 steps, so 6 leave one to spare.
    Frames(6 * kStep);
    ASSERT_TRUE(fx->isEnd);
    ASSERT_EQ(Shown(), 4);
    engine::Input::QueueKeyDown(engine::KeyCode::DownArrow);
    Frames(1);
    EXPECT_EQ(Shown(), 0) << "every star hidden, the fourth too";
    EXPECT_FALSE(fx->isEnd);
    EXPECT_EQ(fx->currentEa, 0);
    Frames(kStep);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(StarFxControllerTest, TheMostRecentlyCreatedControllerIsTheSharedOne) {
    starFxController* first = Make(3, 3);
    EXPECT_EQ(starFxController::myStarFxController.get(), first);
    starFxController* second = Make(3, 3);
    EXPECT_EQ(starFxController::myStarFxController.get(), second);
    engine::Object::Destroy(second->gameObject());
    Frames(1);
    // The first controller still exists, but the shared pointer does not go back to it.
    EXPECT_EQ(starFxController::myStarFxController.get(), nullptr);
}

TEST_F(StarFxControllerTest, MissingStarObjectsAreSkipped) {
    starFxController* fx = Make(3, 3);
    engine::Object::Destroy(stars_[1]);
    Frames(4 * kStep);
    EXPECT_TRUE(fx->isEnd);
    // Read directly, because Shown would also touch the star that was destroyed.
    EXPECT_TRUE(stars_[2]->activeSelf());
}

}  // namespace
