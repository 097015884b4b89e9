// ScrollRect: bounds, dragging, the elastic spring and inertia.
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycaster.h"

namespace engine {

// Scrolls a content rectangle inside a view by drag, wheel, spring and inertia. Drag callbacks
// move the content at once, while LateUpdate applies the wheel, rebuilds the layout, runs the
// spring or glide, measures the drag speed and finally reports changes. contentBounds and
// viewBounds are both in the view's local space, and CalculateOffset compares them to find how far
// the content must move to close a gap. velocity_ links the two halves: LateUpdate builds it up
// during a drag and spends it after release.
ENGINE_REGISTER_COMPONENT(ScrollRect);

namespace {
float Get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Set(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
float Min(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float Max(const Rect& r, int axis) {
    return axis == 0 ? r.x + r.width : r.y + r.height;
}
float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return rectTransform();
}

Rect ScrollRect::viewBounds() const {
    return viewRect()->rect();
}

Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.get();
    if (!c) return {};
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    RectTransform* view = viewRect();
    // The view need not be an ancestor of the content, so its own Transform is brought up to date
    // too.
    view->SyncTransform();
    Transform* vt = view->transform();
    Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 mx{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (auto& w : corners) {
        Vec3 l = vt->InverseTransformPoint(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    Rect b = RectFromMinMax(mn, mx);
    // Content smaller than the view counts as view-sized, placed by its pivot, so a short list
    // rests at its top (pivot y = 1) instead of floating anywhere.
    Rect v = viewBounds();
    Vec2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = Size(v, axis) - Size(b, axis);
        // A view 300 high over content 100 high with pivot y = 1 has excess 200, so the bottom
        // drops by 200 and the top stays.
        if (excess > 0) {
            float p = Get(pivot, axis);
            if (axis == 0) {
                b.x -= excess * p;
                b.width = v.width;
            } else {
                b.y -= excess * p;
                b.height = v.height;
            }
        }
    }
    return b;
}

// Returns the move that closes the gap left after shifting the content by delta, or zero when
// there is none. With a view from 0 to 100 and content shifted to 10..160, minOffset is -10 and
// the content goes back by 10. contentBounds is at least view-sized, so both sides do not show a
// gap at once. Gaps up to 0.001 are ignored as rounding.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted || !content.get()) return offset;
    Rect cb = contentBounds(), vb = viewBounds();
    if (horizontal) {
        float mn = cb.x + delta.x, mx = cb.x + cb.width + delta.x;
        float maxOffset = Max(vb, 0) - mx, minOffset = Min(vb, 0) - mn;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float mn = cb.y + delta.y, mx = cb.y + cb.height + delta.y;
        float maxOffset = Max(vb, 1) - mx, minOffset = Min(vb, 1) - mn;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Damps an overshoot so that it approaches viewSize without reaching it. For 100 over a view of
// 200, 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275) * 200 is about 43.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float s = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

// One step of a critically damped spring towards target; the caller must keep velocity between
// steps. e approximates exp(-x) with a polynomial and stays between 0 and 1 for long steps too.
float ScrollRect::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                             float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Never overshoot.
    if ((originalTo - current > 0) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 current = c->anchoredPosition();
    if (!horizontal) p.x = current.x;
    if (!vertical) p.y = current.y;
    // An unchanged position is not set, which spares a sync of the whole subtree.
    if (p != current) c->SetAnchoredPosition(p);
}

float ScrollRect::NormalizedAxis(int axis) const {
    if (!content.get()) return 0;
    Rect cb = contentBounds(), vb = viewBounds();
    float hidden = Size(cb, axis) - Size(vb, axis);
    // Nothing is hidden, so there is no range to divide by and the answer is one end or the other.
    if (hidden <= 0 || std::fabs(hidden) < 1e-4f)
        return Min(vb, axis) > Min(cb, axis) ? 1.0f : 0.0f;
    // 0 lines up the lower or left edges, 1 the upper or right ones. A view 0..100 over content
    // -300..200 hides 400 and gives 300 / 400 = 0.75.
    return (Min(vb, axis) - Min(cb, axis)) / hidden;
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    Rect cb = contentBounds(), vb = viewBounds();
    float hidden = Size(cb, axis) - Size(vb, axis);
    // With 400 hidden, the view's edge at 0 and value 0.25, the content's edge belongs at -100;
    // from -300 that is a move of 200.
    float contentMin = Min(vb, axis) - value * hidden;
    Vec2 pos = c->anchoredPosition();
    float next = Get(pos, axis) + contentMin - Min(cb, axis);
    if (std::fabs(Get(pos, axis) - next) > 0.01f) {
        Set(pos, axis, next);
        c->SetAnchoredPosition(pos);
        // Otherwise leftover inertia would carry the content off the position just set.
        Set(velocity_, axis, 0);
    }
}

Vec2 ScrollRect::normalizedPosition() const {
    return {NormalizedAxis(0), NormalizedAxis(1)};
}
void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedAxis(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedAxis(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 1);
}

bool ScrollRect::LocalCursor(Vec2 screen, Vec2& local) const {
    RectTransform* view = viewRect();
    view->SyncTransform();
    Vec3 l = view->transform()->InverseTransformPoint(
        Vec3{screen.x, screen.y, view->transform()->position().z});
    local = {l.x, l.y};
    return true;
}

// Stops a glide left from an earlier drag, so it does not blend into the new one.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content.get()) return;
    LocalCursor(data.position, pointerStartLocal_);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || !isActiveAndEnabled() || !content.get()) return;
    Vec2 local;
    if (!LocalCursor(data.position, local)) return;
    // Measured from the start of the drag, not from the last event, so clamping and rubber
    // resistance do not build up.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // contentBounds reflects the current position, so the trial move is passed relative to it.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect vb = viewBounds();
        // position now sits at the edge, and a damped part of the overshoot is put back.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, vb.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, vb.height);
    }
    SetContentAnchoredPosition(position);
}

// velocity_ is kept, so LateUpdate can let the content glide on.
void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(Vec2 notches) {
    RectTransform* c = content.get();
    if (!isActiveAndEnabled() || !c || dragging_) return;
    // A plain wheel on a vertical-only list scrolls it; a tilt on a horizontal-only one too.
    Vec2 delta = notches;
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        // The sign flips, so a wheel turn of y = 1 becomes x = -1 and moves the content right.
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = -delta.y;
        delta.y = 0;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    // The wheel turned away from the user shows what is above: the content moves down.
    Vec2 position = c->anchoredPosition() - delta * scrollSensitivity;
    if (movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - c->anchoredPosition());
    velocity_ = {};
    SetContentAnchoredPosition(position);
}

bool ScrollRect::UnderPointer() const {
    if (!EventSystem::inputEnabled()) return false;
    Vec3 m = Input::mousePosition();
    if (GUI::ClaimsPoint({m.x, m.y})) return false;  // immediate-mode controls sit on top
    GameObject* hit = UiRaycaster::Raycast({m.x, m.y}).gameObject;
    // The nearest active ScrollRect above the hit takes the wheel, so of nested lists only the
    // inner one scrolls.
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->gameObject()->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled())
            return s == this;
    }
    return false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // The first update after enabling then only records a baseline and fires no event.
    havePrevious_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    if (Vec2 wheel = Input::mouseScrollDelta(); wheel != Vec2{} && UnderPointer()) OnScroll(wheel);
    // The content's size may have changed this frame (a list filled in Update).
    LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    float dt = Time::unscaledDeltaTime;
    Vec2 offset = CalculateOffset({});
    if (dt > 0) {
        if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
            Vec2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                float v = Get(velocity_, axis);
                if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
                    float p = Get(position, axis);
                    Set(position, axis, SmoothDamp(p, p + Get(offset, axis), v, elasticity, dt));
                    if (std::fabs(v) < 1) v = 0;
                } else if (inertia) {
                    // decelerationRate is the share of speed left after one second, which makes
                    // the decay independent of the frame rate: at 0.25, half a second keeps 0.5.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    Set(position, axis, Get(position, axis) + v * dt);
                } else {
                    v = 0;
                }
                Set(velocity_, axis, v);
            }
            if (movementType == MovementType::Clamped)
                position += CalculateOffset(position - c->anchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia) {
            // prevPosition_ still holds the position from the last update, because NotifyIfChanged
            // replaces it only at the end.
            Vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
            // Blends over several frames to smooth out jitter: dt = 0.02 goes 0.2 of the way, and
            // 0.1 or more takes the new value outright.
            velocity_ = Vec2::LerpUnclamped(velocity_, newVelocity, std::min(1.0f, dt * 10));
        }
    }
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    NotifyIfChanged();
}

void ScrollRect::NotifyIfChanged() {
    RectTransform* c = content.get();
    if (!c) return;
    Rect cb = contentBounds(), vb = viewBounds();
    Vec2 pos = c->anchoredPosition();
    bool changed = !havePrevious_ || !(cb == prevContentBounds_) || !(vb == prevViewBounds_) ||
                   pos != prevPosition_;
    // Stored before the event goes out, so a move made by a listener is seen as a change at the
    // next update.
    prevContentBounds_ = cb;
    prevViewBounds_ = vb;
    prevPosition_ = pos;
    if (changed && havePrevious_) onValueChanged.Invoke(normalizedPosition());
    havePrevious_ = true;
}

// Text that does not start with a number parses as 0, the lower end.
void ScrollRect::SetVerticalNormalizedPositionMessage(const std::string& value) {
    SetVerticalNormalizedPosition(std::strtof(value.c_str(), nullptr));
}

void ScrollRect::RegisterMessages(MessageTable& t) {
    t.Add("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPositionMessage,
          MessageVisibility::Public);
}

void ScrollRect::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("content", content);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("scrollSensitivity", scrollSensitivity);
    v.Field("viewport", viewport);
    v.Field("onValueChanged", onValueChanged);
}

}  // namespace engine
