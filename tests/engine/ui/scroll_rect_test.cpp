// Scroll views: normalized position, and what each movement type does with a drag past the
// edge; coasting after a flick slows down and stops; the mouse wheel.
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/ui/rect_mask_2d.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::MovementType;
using engine::Vec2;

class ScrollRectTest : public uitest::UiTest {
  protected:
    // A 400 × 600 view on the screen centre with a 2000-high content hanging from its top.
    engine::ScrollRect* MakeList(MovementType type) {
        engine::Canvas* canvas = MakeCanvas("Canvas");
        engine::RectTransform* view = MakeRect("Scroll", canvas, {}, {400, 600});
        view->gameObject()->AddComponent<engine::Image>();
        view->gameObject()->AddComponent<engine::RectMask2D>();
        auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
        content = MakeRect("Content", view, {}, {0, 2000}, {0, 1}, {1, 1}, {0.5f, 1});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
        Frames(1);
        return scroll;
    }
    float y() const { return content->anchoredPosition().y; }
    engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTopToOneAndBottomToZero) {
    engine::ScrollRect* s = MakeList(MovementType::Elastic);
    EXPECT_NEAR(s->verticalNormalizedPosition(), 1, 1e-4f);
    s->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(y(), 1400, 0.01f);  // 2000 of content, 600 visible
    EXPECT_NEAR(s->verticalNormalizedPosition(), 0, 1e-4f);
    s->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(y(), 1050, 0.01f);
    EXPECT_NEAR(s->normalizedPosition().y, 0.25f, 1e-4f);

    // Content shorter than the view springs back to rest at its pivot side (the top).
    content->SetSizeDelta({0, 300});
    Frames(60);
    EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, PullingPastTheTopStopsClampedAndSpringsBackElastic) {
    struct Case {
        MovementType type;
        bool stopsAtEdge;
        bool springsBack;
    };
    const Case cases[] = {
        {MovementType::Clamped, true, true},
        {MovementType::Elastic, false, true},
        {MovementType::Unrestricted, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::ScrollRect* s = MakeList(c.type);
        s->inertia = false;
        // Pull the list down by 300 px from its top.
        Drag(Centre(), {0, -300}, 6, false);
        float pulled = y();
        if (c.stopsAtEdge) {
            EXPECT_NEAR(pulled, 0, 0.01f);
        } else {
            EXPECT_LT(pulled, -50);
            if (c.type == MovementType::Elastic) {
                EXPECT_GT(pulled, -290);  // the rubber band gives less than the finger
            }
        }
        Release(Centre() + Vec2{0, -300});
        float previous = y();
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            if (c.springsBack) {
                EXPECT_GE(y(), previous - 1e-3f);  // only ever back toward the edge
            }
            previous = y();
        }
        if (c.springsBack) {
            EXPECT_NEAR(y(), 0, 0.5f);
        } else {
            EXPECT_NEAR(y(), pulled, 0.01f);
        }
        engine::Object::Destroy(s->gameObject()->transform()->parent()->gameObject());
        Frames(1);
    }
}

TEST_F(ScrollRectTest, AFlickCoastsAndSlowsToAStop) {
    engine::ScrollRect* s = MakeList(MovementType::Elastic);
    s->SetVerticalNormalizedPosition(0.75f);  // room to coast before the bottom edge
    Frames(1);
    float start = y();
    Drag(Centre(), {0, 240}, 4, false);
    Release(Centre() + Vec2{0, 240});
    float released = y();
    float speed = s->velocity().y;
    EXPECT_GT(speed, 1000);  // about 60 px a frame
    Frames(60);
    EXPECT_GT(y(), released + 100);  // it kept going after the finger left
    float after1s = s->velocity().y;
    EXPECT_LT(after1s, speed * 0.2f);  // decelerationRate 0.135 per second
    EXPECT_GT(after1s, 0);
    Frames(240);
    EXPECT_EQ(s->velocity().y, 0);
    EXPECT_GT(y(), start);

    // With inertia off it stops where the finger left it.
    s->inertia = false;
    s->SetVerticalNormalizedPosition(0.5f);
    Frames(1);
    Drag(Centre(), {0, 240}, 4);
    float stopped = y();
    Frames(30);
    EXPECT_NEAR(y(), stopped, 0.01f);
}

TEST_F(ScrollRectTest, ValueChangedReportsTheNormalizedPosition) {
    engine::ScrollRect* s = MakeList(MovementType::Clamped);
    std::vector<Vec2> seen;
    s->onValueChanged.AddListener([&](Vec2 v) { seen.push_back(v); });
    Frames(2);
    EXPECT_TRUE(seen.empty());
    s->SetVerticalNormalizedPosition(0);
    Frames(1);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().y, 0, 1e-4f);
}

TEST_F(ScrollRectTest, TheWheelScrollsTheInnermostListUnderThePointerWithinItsEnds) {
    engine::ScrollRect* s = MakeList(MovementType::Elastic);
    s->scrollSensitivity = 50;
    auto wheel = [&](Vec2 at, float notches) {
        engine::Input::QueuePointerMove(at);
        engine::Input::QueueScroll({0, notches});
        Frames(1);
        EXPECT_EQ(engine::Input::mouseScrollDelta(), (Vec2{0, notches}));
    };
    // Turned toward the user: the list shows what is further down.
    wheel(Centre(), -3);
    EXPECT_NEAR(y(), 150, 0.01f);
    // Away from the user, past the top: it stops at the edge, with no bounce to come.
    wheel(Centre(), 10);
    EXPECT_NEAR(y(), 0, 0.01f);
    Frames(10);
    EXPECT_NEAR(y(), 0, 0.01f);
    // Past the bottom (2000 - 600) likewise.
    wheel(Centre(), -100);
    EXPECT_NEAR(y(), 1400, 0.01f);
    // Beside the list nothing moves; the delta lasts one frame.
    wheel(Centre() + Vec2{400, 0}, 4);
    EXPECT_NEAR(y(), 1400, 0.01f);
    Frames(1);
    EXPECT_EQ(engine::Input::mouseScrollDelta(), Vec2{});

    // A list inside the list: the inner one takes the wheel, the outer one stays.
    engine::RectTransform* innerView = MakeRect("Inner", content, {0, -1700}, {300, 200}, {0.5f, 1}, {0.5f, 1});
    innerView->gameObject()->AddComponent<engine::Image>();
    auto* inner = innerView->gameObject()->AddComponent<engine::ScrollRect>();
    inner->content = MakeRect("InnerContent", innerView, {}, {0, 1000}, {0, 1}, {1, 1}, {0.5f, 1});
    inner->horizontal = false;
    inner->scrollSensitivity = 10;
    Frames(1);
    wheel(Centre(), -2);
    EXPECT_NEAR(y(), 1400, 0.01f);
    EXPECT_NEAR(inner->content->anchoredPosition().y, 20, 0.01f);
}

TEST(ScrollRectMath, RubberBandGrowsSlowerThanThePull) {
    float previous = 0;
    for (float pull : {10.0f, 100.0f, 400.0f, 2000.0f}) {
        float shown = engine::ScrollRect::RubberDelta(pull, 600);
        EXPECT_GT(shown, previous);
        EXPECT_LT(shown, pull);
        EXPECT_LT(shown, 600);
        previous = shown;
    }
    EXPECT_FLOAT_EQ(engine::ScrollRect::RubberDelta(-100, 600),
                    -engine::ScrollRect::RubberDelta(100, 600));
}

}  // namespace
