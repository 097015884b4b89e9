// Pointer routing: the topmost UI target takes the press before 2D colliders; clicks need the
// press and the release on the same control; canvas groups, masks, sorting order and sibling
// order decide what is on top; a drag in a scroll view cancels the click.
#include "engine/ui/event_system.h"

#include <string>
#include <vector>

#include "engine/physics/box_collider2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::Vec2;

std::vector<std::string> g_mouse;

class MouseRecorder : public engine::Behaviour {
    ENGINE_COMPONENT(MouseRecorder)
  public:
    void OnMouseDown() override { g_mouse.push_back(gameObject()->name + " down"); }
    void OnMouseUp() override { g_mouse.push_back(gameObject()->name + " up"); }
};

class EventSystemTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_mouse.clear();
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>();
        canvas = MakeCanvas("Canvas");
    }
    // A 2 × 2 unit board piece under the screen centre.
    void Collider(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
        go->AddComponent<MouseRecorder>();
    }
    engine::Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, UiOverAColliderTakesThePressAndABlockingOffGroupPassesItThrough) {
    Collider("Board");
    int clicks = 0;
    engine::Button* button = ButtonAt("Play", canvas, {}, {300, 300}, &clicks);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(g_mouse.empty());

    // A group that stops blocking lets the press reach the board; the button does not click.
    auto* group = button->gameObject()->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g_mouse, (std::vector<std::string>{"Board down", "Board up"}));

    // A non-interactable group still blocks: nothing clicks and the board gets nothing.
    g_mouse.clear();
    group->blocksRaycasts = true;
    group->interactable = false;
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(g_mouse.empty());
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameControl) {
    int a = 0, b = 0;
    ButtonAt("A", canvas, {-200, 0}, {200, 200}, &a);
    ButtonAt("B", canvas, {200, 0}, {200, 200}, &b);
    Vec2 onA = Centre() + Vec2{-200, 0}, onB = Centre() + Vec2{200, 0};

    Press(onA);
    Release(onB);
    EXPECT_EQ(a + b, 0);
    // Leaving and coming back before the release still clicks.
    Press(onA);
    Move(onB);
    Move(onA);
    Release(onA);
    EXPECT_EQ(a, 1);
    // Press and release queued into one frame count too.
    engine::Input::QueuePointerDown(onB);
    engine::Input::QueuePointerUp(onB);
    Frames(1);
    EXPECT_EQ(b, 1);
    // A press on nothing, released on a button, clicks nothing.
    Press(Centre() + Vec2{0, 500});
    Release(onA);
    EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, TopmostTargetWinsBySortingOrderThenSiblingOrder) {
    int low = 0, high = 0, first = 0, second = 0;
    ButtonAt("Low", canvas, {}, {200, 200}, &low);
    engine::Canvas* popup = MakeCanvas("Popup", 10);
    ButtonAt("High", popup, {}, {200, 200}, &high);
    Tap(Centre());
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    popup->SetEnabled(false);
    Tap(Centre());
    EXPECT_EQ(low, 1);

    ButtonAt("First", canvas, {0, 400}, {200, 200}, &first);
    engine::Button* later = ButtonAt("Second", canvas, {0, 400}, {200, 200}, &second);
    Tap(Centre() + Vec2{0, 400});
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    later->transform()->SetAsFirstSibling();
    Tap(Centre() + Vec2{0, 400});
    EXPECT_EQ(first, 1);

    // A graphic that is not a raycast target lets the pointer through.
    later->transform()->SetAsLastSibling();
    later->GetComponent<engine::Image>()->raycastTarget = false;
    Tap(Centre() + Vec2{0, 400});
    EXPECT_EQ(first, 2);
}

TEST_F(EventSystemTest, AMaskHidesWhatIsOutsideItFromThePointer) {
    engine::RectTransform* view = MakeRect("View", canvas, {}, {400, 400});
    view->gameObject()->AddComponent<engine::RectMask2D>();
    int inside = 0, outside = 0;
    ButtonAt("Inside", view, {0, 0}, {100, 100}, &inside);
    ButtonAt("Outside", view, {0, 300}, {100, 100}, &outside);
    Tap(Centre());
    Tap(Centre() + Vec2{0, 300});
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(engine::UiSystem::ClaimsPointer(Centre() + Vec2{0, 300}));
}

TEST_F(EventSystemTest, DraggingAScrollViewMovesItAndCancelsTheClick) {
    engine::RectTransform* view = MakeRect("Scroll", canvas, {}, {400, 600});
    view->gameObject()->AddComponent<engine::Image>();
    view->gameObject()->AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    engine::RectTransform* content =
        MakeRect("Content", view, {}, {0, 2000}, {0, 1}, {1, 1}, {0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    int clicks = 0;
    engine::Button* item = ButtonAt("Item", content, {0, 700}, {300, 100}, &clicks);
    Vec2 onItem = engine::Vec2(item->GetComponent<engine::RectTransform>()->worldCenter());

    // Under the drag threshold: still a click.
    Drag(onItem, {0, 6}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);

    Drag(onItem, {0, 200}, 5, false);
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FALSE(item->isPointerDown());  // the button let go when the drag began
    Release(onItem + Vec2{0, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(content->anchoredPosition().y, 150);
}

TEST_F(EventSystemTest, ButtonTintFollowsPressAndDisabledStates) {
    int clicks = 0;
    engine::Button* b = ButtonAt("B", canvas, {}, {200, 200}, &clicks);
    auto* image = b->GetComponent<engine::Image>();
    Frames(1);
    EXPECT_EQ(image->currentTint(), b->colors.normalColor);
    Press(Centre());
    EXPECT_EQ(image->currentTint(), b->colors.pressedColor);
    Release(Centre());
    EXPECT_NE(image->currentTint(), b->colors.pressedColor);
    b->interactable = false;
    Frames(1);
    EXPECT_EQ(image->currentTint(), b->colors.disabledColor);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, AnEventSystemComponentSwitchesUiInput) {
    int clicks = 0;
    ButtonAt("B", canvas, {}, {200, 200}, &clicks);
    auto* es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::current(), es);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    es->SetEnabled(false);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

}  // namespace
