// KeyboardNavigator: the button focus, the rope cursor and the drag.
#include "cosmetics/keyboard_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "rope/pull_rope.h"

// Lets keys do a finger's work: a focus ring moves between buttons and presses them, and a cursor
// picks a rope, takes hold of its handle and drags it. Each Update offers the keys to the buttons
// first and to the ropes only if UpdateButtons reports them unused. A held rope is never moved
// directly: Grab, UpdateRopes and Release queue pointer down, move and up events placed at
// pointerPoint. The navigators share one static list, through which each learns whether another
// has a focused button or steers a board.
ENGINE_REGISTER_COMPONENT(KeyboardNavigator);

using engine::Input;
using engine::KeyCode;

namespace {

// Handles, not pointers: a world torn down without disabling its objects leaves none dangling.
std::vector<engine::ObjectPtr<KeyboardNavigator>>& Navigators() {
    static std::vector<engine::ObjectPtr<KeyboardNavigator>> all;
    // Every access first drops handles whose navigator is gone, so callers can use the remaining
    // ones without a null test.
    std::erase_if(all, [](const auto& n) { return !n.get(); });
    return all;
}

bool Listed(const KeyboardNavigator* self) {
    for (const auto& n : Navigators())
        if (n.get() == self) return true;
    return false;
}

// Gives one direction per frame: if two arrows go down together, the order of the tests decides,
// left before right before up before down.
engine::Vec2 ArrowPressed() {
    if (Input::GetKeyDown(KeyCode::LeftArrow)) return {-1, 0};
    if (Input::GetKeyDown(KeyCode::RightArrow)) return {1, 0};
    if (Input::GetKeyDown(KeyCode::UpArrow)) return {0, 1};
    if (Input::GetKeyDown(KeyCode::DownArrow)) return {0, -1};
    return {0, 0};
}

// Opposite keys cancel out, and two keys at right angles give a vector longer than 1, which the
// caller has to scale down.
engine::Vec2 ArrowsHeld() {
    engine::Vec2 d{0, 0};
    if (Input::GetKey(KeyCode::LeftArrow)) d.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow)) d.x += 1;
    if (Input::GetKey(KeyCode::UpArrow)) d.y += 1;
    if (Input::GetKey(KeyCode::DownArrow)) d.y -= 1;
    return d;
}

// Of the candidates, the nearest one lying in `direction` from `from`, sideways distance counting
// double so a straight neighbour wins over a diagonal one. -1 when none lies that way.
int NearestToward(engine::Vec2 from, engine::Vec2 direction, const std::vector<engine::Vec2>& candidates, int skip) {
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        if (i == skip) continue;
        const engine::Vec2 d = candidates[i] - from;
        const float along = d.x * direction.x + d.y * direction.y;
        // Drops whatever lies behind or exactly beside the start, with a small margin for
        // rounding. A candidate on the same spot drops out too.
        if (along <= 1e-4f) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Going right from (0, 0), a candidate at (3, 0) scores 3 and one at (2, 1) scores 2 + 2 *
        // 1 = 4, so the straight one wins although it is farther away. This holds for a direction
        // of length 1, as ArrowPressed gives.
        const float score = along + 2 * across;
        // On equal scores the earlier candidate stays.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

// Null for a null rope as well as for a rope without a handle, so callers need just one test.
engine::Transform* HandleOf(PullRope* rope) {
    engine::GameObject* handle = rope ? rope->m_handle.get() : nullptr;
    return handle ? handle->transform() : nullptr;
}

// Buttons a tap could reach now, on the topmost canvas that has any, top to bottom, left to right.
std::vector<engine::Button*> FocusableButtons() {
    std::vector<engine::Button*> all;
    int top = std::numeric_limits<int>::min();
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        engine::Canvas* canvas = b->GetComponentInParent<engine::Canvas>();
        engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        // Only usable buttons raise the top order, so a canvas above without any does not block
        // the buttons below it. A button without a root canvas counts as order 0.
        top = std::max(top, root ? root->sortingOrder : 0);
        all.push_back(b);
    }
    std::vector<engine::Button*> out;
    for (engine::Button* b : all) {
        engine::Canvas* canvas = b->GetComponentInParent<engine::Canvas>();
        engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        // The second pass keeps every button at the top order, even when several root canvases
        // share it.
        if ((root ? root->sortingOrder : 0) == top) out.push_back(b);
    }
    std::stable_sort(out.begin(), out.end(), [](engine::Button* a, engine::Button* b) {
        const engine::Vec2 pa = a->rectTransform()->worldCenter(), pb = b->rectTransform()->worldCenter();
        if (std::fabs(pa.y - pb.y) > 1) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

engine::ObjectPtr<engine::Button>& Offered() {
    static engine::ObjectPtr<engine::Button> offered;
    return offered;
}

bool Contains(const std::vector<engine::Button*>& buttons, const engine::Button* b) {
    return b && std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

}  // namespace

void KeyboardNavigator::OfferFocus(engine::Button* button) {
    Offered() = button;
    if (!button) return;
    for (const auto& n : Navigators())
        if (n->focused.get() && n->focused.get() != button) n->SetFocus(button);
}

// Asks all listed navigators, not just one, so a focus held by one of them also keeps the arrows
// from another's ropes.
bool KeyboardNavigator::AnyButtonFocused() {
    for (const auto& n : Navigators())
        if (n->focused.get()) return true;
    return false;
}

void KeyboardNavigator::Update() {
    // Joining whenever the entry is missing also covers enabling again, since OnDisable takes the
    // entry out.
    if (!Listed(this)) Navigators().emplace_back(this);
    bool used = handleButtons && UpdateButtons();
    if (handleRopes && !used) UpdateRopes();
}

void KeyboardNavigator::OnDisable() {
    // Lets go before anything else, so that disabling in the middle of a drag does not leave the
    // queued pointer down.
    if (grabbing) Release();
    SetFocus(nullptr);
    if (engine::GameObject* c = cursor.get()) c->SetActive(false);
    std::erase_if(Navigators(), [this](const auto& n) { return n.get() == this; });
}

bool KeyboardNavigator::UpdateButtons() {
    engine::Button* current = focused.get();
    if (current && (!current->isActiveAndEnabled() || !current->IsInteractable())) {
        SetFocus(nullptr);
        current = nullptr;
    }
    if (Input::GetKeyDown(KeyCode::Tab)) {
        const bool back = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        MoveFocus(back ? -1 : 1);
        return true;
    }
    if (!current) {
        // With nothing focused and no board to steer, an arrow brings the focus in.
        const engine::Vec2 arrow = ArrowPressed();
        if (arrow.x == 0 && arrow.y == 0) return false;
        bool board = false;
        for (const auto& n : Navigators())
            if (n->handleRopes && !engine::FindObjectsOfType<PullRope>().empty()) board = true;
        if (board) return false;
        MoveFocus(1);
        return true;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        // A focus left under a screen that opened over it is not tapped: Enter brings the focus
        // onto the top screen instead.
        if (!Contains(FocusableButtons(), current)) {
            MoveFocus(1);
            return true;
        }
        // The tap may close this screen and so clear the focus: hold the button first.
        engine::ObjectPtr<engine::Button> tapped = current;
        current->Press();
        if (engine::Button* still = tapped.get(); still && !still->isActiveAndEnabled()) SetFocus(nullptr);
        return true;
    }
    if (Input::GetKeyDown(KeyCode::Space)) {
        SetFocus(nullptr);  // back to the board
        return false;
    }
    const engine::Vec2 arrow = ArrowPressed();
    if (arrow.x != 0 || arrow.y != 0) {
        MoveFocus(arrow);
        return true;
    }
    return false;
}

void KeyboardNavigator::MoveFocus(int step) {
    std::vector<engine::Button*> buttons = FocusableButtons();
    if (buttons.empty()) {
        SetFocus(nullptr);
        return;
    }
    auto at = std::find(buttons.begin(), buttons.end(), focused.get());
    if (at == buttons.end() && Contains(buttons, Offered().get())) {
        SetFocus(Offered().get());  // coming onto a screen that names its first button
        return;
    }
    int index = at == buttons.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - buttons.begin());
    const int n = static_cast<int>(buttons.size());
    SetFocus(buttons[static_cast<size_t>(((index + step) % n + n) % n)]);
}

void KeyboardNavigator::MoveFocus(engine::Vec2 direction) {
    std::vector<engine::Button*> buttons = FocusableButtons();
    engine::Button* current = focused.get();
    if (!current || std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
        MoveFocus(1);
        return;
    }
    // Inside a scrolling list the focus goes to the list's next item first, even one scrolled out
    // of view (it scrolls in), and leaves the list only from its last item: a button beside the
    // list is otherwise nearer than the hidden items.
    engine::ScrollRect* list = current->GetComponentInParent<engine::ScrollRect>();
    for (int pass = list ? 0 : 1; pass < 2; ++pass) {
        std::vector<engine::Button*> pool;
        std::vector<engine::Vec2> centres;
        int self = -1;
        for (engine::Button* b : buttons) {
            if (pass == 0 && b != current && b->GetComponentInParent<engine::ScrollRect>() != list) continue;
            if (b == current) self = static_cast<int>(centres.size());
            pool.push_back(b);
            centres.push_back(b->rectTransform()->worldCenter());
        }
        const int next = NearestToward(centres[static_cast<size_t>(self)], direction, centres, self);
        if (next >= 0) {
            SetFocus(pool[static_cast<size_t>(next)]);
            return;
        }
    }
}

void KeyboardNavigator::SetFocus(engine::Button* button) {
    focused = button;
    if (!button) {
        if (engine::GameObject* ring = focusRing.get()) ring->SetActive(false);
        return;
    }
    engine::GameObject* ring = focusRing.get();
    if (!ring) {
        ring = engine::GameObject::Create("FocusRing", button->transform());
        engine::RectTransform* rect = engine::RectTransform::Ensure(ring);
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({28, 28});  // a little outside the button
        auto* image = ring->AddComponent<engine::Image>();
        engine::Sprite sprite = engine::Assets::LoadSprite(focusSprite);
        sprite.border = {56, 56, 56, 56};
        image->sprite = sprite;
        image->type = engine::ImageType::Sliced;
        image->raycastTarget = false;
        focusRing = ring;
    }
    ring->transform()->SetParent(button->transform(), false);
    ring->transform()->SetAsLastSibling();
    ring->SetActive(true);
    ScrollIntoView(button);
}

void KeyboardNavigator::ScrollIntoView(engine::Button* button) {
    engine::ScrollRect* scroll = button->GetComponentInParent<engine::ScrollRect>();
    engine::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (!scroll || !scroll->isActiveAndEnabled() || !content) return;
    const engine::Rect view = scroll->rectTransform()->worldRect();
    const engine::Rect item = button->rectTransform()->worldRect();
    // How far the content must move (screen pixels) for the item to show whole, with a little
    // room around it; an item larger than the view shows its top (or left) edge.
    auto shift = [](float itemLo, float itemSize, float viewLo, float viewSize, bool topFirst) {
        const float room = std::min(itemSize * 0.1f, std::max(0.0f, (viewSize - itemSize) * 0.5f));
        const float lo = itemLo - room, hi = itemLo + itemSize + room;
        if (hi - lo > viewSize) return topFirst ? viewLo + viewSize - hi : viewLo - lo;
        if (hi > viewLo + viewSize) return viewLo + viewSize - hi;
        if (lo < viewLo) return viewLo - lo;
        return 0.0f;
    };
    const float dx = scroll->horizontal ? shift(item.x, item.width, view.x, view.width, false) : 0.0f;
    const float dy = scroll->vertical ? shift(item.y, item.height, view.y, view.height, true) : 0.0f;
    if (dx == 0 && dy == 0) return;
    const engine::Vec3 scale = content->transform()->lossyScale();
    if (scale.x == 0 || scale.y == 0) return;
    scroll->StopMovement();
    content->SetAnchoredPosition(content->anchoredPosition() + engine::Vec2{dx / scale.x, dy / scale.y});
}

void KeyboardNavigator::UpdateRopes() {
    // Touch play never pays for the scan: nothing to do until a key is used.
    const bool keys = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return) ||
                      ArrowPressed().x != 0 || ArrowPressed().y != 0;
    engine::GameObject* shown = cursor.get();
    // A finger (or the mouse) on the board puts the keyboard's cursor away. The cursor's own
    // press comes while grabbing, so it never counts.
    if (!grabbing && Input::GetMouseButtonDown(0) && shown && shown->activeSelf()) {
        shown->SetActive(false);
        selectedRope = nullptr;
    }
    // Goes on without a key while a rope is held or the cursor is shown, since the cursor has to
    // follow the handle in both cases.
    if (!keys && !grabbing && !(shown && shown->activeSelf())) return;
    std::vector<PullRope*> ropes = engine::FindObjectsOfType<PullRope>();
    if (ropes.empty()) {
        if (grabbing) grabbing = false;
        selectedRope = nullptr;
        if (engine::GameObject* c = cursor.get()) c->SetActive(false);
        return;
    }
    PullRope* rope = selectedRope.get();
    if (grabbing && !rope) grabbing = false;
    const bool buttonsHaveArrows = AnyButtonFocused();

    // Return belongs to the focused button as long as there is one; Space always counts for the
    // ropes.
    const bool action = Input::GetKeyDown(KeyCode::Space) || (Input::GetKeyDown(KeyCode::Return) && !buttonsHaveArrows);
    if (grabbing) {
        if (action) {
            Release();
        } else {
            const engine::Vec2 d = ArrowsHeld();
            if (d.x != 0 || d.y != 0) {
                // Dividing by the length makes a diagonal as fast as a straight move: right and up
                // together give about 0.71 on each axis instead of 1.
                const float len = std::sqrt(d.x * d.x + d.y * d.y);
                dragPoint.x += d.x / len * dragSpeed * engine::Time::deltaTime;
                dragPoint.y += d.y / len * dragSpeed * engine::Time::deltaTime;
            }
            // A finger holds the handle a little above itself, where it can be seen: the rope's
            // target is the finger plus that lift. Put the pointer under the point wanted so the
            // handle itself goes where the arrows say.
            // The rope has taken this frame's pointer already (routing runs before Update).
            const engine::Vec3 lift = rope->m_cursorPosition - pointerPoint;
            // With the pointer at y 2 and the rope's target at y 2.5, the lift is 0.5; to bring
            // the handle to y 3, the pointer goes to 2.5. The lift is measured anew each frame, so
            // the pointer may move even with no arrow held.
            const engine::Vec3 want{dragPoint.x - lift.x, dragPoint.y - lift.y, pointerPoint.z};
            if (engine::Camera* cam = engine::Camera::main();
                cam && (std::fabs(want.x - pointerPoint.x) > 1e-4f || std::fabs(want.y - pointerPoint.y) > 1e-4f)) {
                // Remembers the spot that is queued: the next lift is measured from it, and
                // Release lets go there.
                pointerPoint = want;
                const engine::Vec3 px = cam->WorldToScreenPoint(pointerPoint);
                Input::QueueDerivedPointer(engine::InputEvent::Kind::PointerMove, {px.x, px.y});
            }
        }
        ShowCursor();
        return;
    }
    // A rope already held was handled above, so a focused button stops only selecting and
    // grabbing.
    if (buttonsHaveArrows) return;
    const engine::Vec2 arrow = ArrowPressed();
    if (arrow.x != 0 || arrow.y != 0) {
        // The first arrow only puts the cursor on the first rope; later ones move it from there.
        if (!rope) selectedRope = ropes.front();
        else SelectRope(arrow);
        ShowCursor();
        return;
    }
    if (action) {
        // Likewise the first press only selects, so the player sees which rope the next press will
        // grab.
        if (!rope) selectedRope = ropes.front();
        else Grab();
        ShowCursor();
        return;
    }
    if (cursor.get() && cursor->activeSelf()) ShowCursor();  // follows a handle on its way home
}

void KeyboardNavigator::SelectRope(engine::Vec2 direction) {
    std::vector<PullRope*> ropes = engine::FindObjectsOfType<PullRope>();
    std::vector<engine::Vec2> handles;
    int self = -1;
    for (PullRope* r : ropes) {
        if (r == selectedRope.get()) self = static_cast<int>(handles.size());
        engine::Transform* h = HandleOf(r);
        // A rope without a handle stands in with its own position, so that both lists keep the
        // same indices and the result can be used on ropes.
        const engine::Vec3 p = h ? h->position() : r->transform()->position();
        handles.push_back({p.x, p.y});
    }
    // The selected rope may no longer be among those found; the selection then starts over at the
    // first.
    if (self < 0) {
        selectedRope = ropes.front();
        return;
    }
    const int next = NearestToward(handles[static_cast<size_t>(self)], direction, handles, self);
    if (next >= 0) selectedRope = ropes[static_cast<size_t>(next)];
}

void KeyboardNavigator::Grab() {
    engine::Transform* handle = HandleOf(selectedRope.get());
    engine::Camera* cam = engine::Camera::main();
    // Without a handle or a camera, grabbing stays false, so the next press simply tries again.
    if (!handle || !cam) return;
    dragPoint = handle->position();
    // Both points start on the handle, so the press lands on it. They part once the rope reports a
    // lift between pointer and target.
    pointerPoint = dragPoint;
    const engine::Vec3 px = cam->WorldToScreenPoint(pointerPoint);
    Input::QueueDerivedPointer(engine::InputEvent::Kind::PointerDown, {px.x, px.y});
    grabbing = true;
}

void KeyboardNavigator::Release() {
    grabbing = false;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Lets go at the last queued pointer position rather than at dragPoint, so the release itself
    // adds no movement.
    const engine::Vec3 px = cam->WorldToScreenPoint(pointerPoint);
    Input::QueueDerivedPointer(engine::InputEvent::Kind::PointerUp, {px.x, px.y});
}

void KeyboardNavigator::ShowCursor() {
    engine::Transform* handle = HandleOf(selectedRope.get());
    engine::GameObject* c = cursor.get();
    // With no rope selected, or one without a handle, an existing cursor is hidden and no new one
    // is made.
    if (!handle) {
        if (c) c->SetActive(false);
        return;
    }
    if (!c) {
        c = engine::GameObject::Create("KeyCursor", transform());
        auto* sprite = c->AddComponent<engine::SpriteRenderer>();
        sprite->SetSpritePath(cursorSprite);
        sprite->size = {cursorSize, cursorSize};
        sprite->sortingOrder = 20;  // over everything on the board
        cursor = c;
    }
    // Needed on each call, since a touch on the board or a lost handle may have hidden the cursor.
    c->SetActive(true);
    // On the handle itself, also while held: the ring shows where the rope really is.
    const engine::Vec3 p = handle->position();
    c->transform()->SetPosition({p.x, p.y, p.z - 0.05f});
}

// Besides the settings, the running state is visited too: selection, focus, the drag points and
// the two objects made here.
void KeyboardNavigator::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("handleRopes", handleRopes);
    v.Field("handleButtons", handleButtons);
    v.Field("dragSpeed", dragSpeed);
    v.Field("cursorSprite", cursorSprite);
    v.Field("cursorSize", cursorSize);
    v.Field("focusSprite", focusSprite);
    v.Field("selectedRope", selectedRope);
    v.Field("focused", focused);
    v.Field("grabbing", grabbing);
    v.Field("dragPoint", dragPoint);
    v.Field("pointerPoint", pointerPoint);
    v.Field("cursor", cursor);
    v.Field("focusRing", focusRing);
}
