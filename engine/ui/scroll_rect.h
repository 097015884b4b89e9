// ScrollRect: a scroll view — drags move its content inside the viewport, horizontally and/or
// vertically; released content coasts (inertia) and comes back inside the bounds (Elastic),
// stops at them (Clamped) or goes anywhere (Unrestricted). The mouse wheel scrolls the innermost
// scroll view under the pointer.
//
// normalizedPosition is 0..1 per axis: (0, 0) shows the content's bottom-left corner, (1, 1) its
// top-right, so a vertical list starts at verticalNormalizedPosition 1 (its top).
#pragma once

#include "engine/core/object_ptr.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/persistent_event.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
ENGINE_UI_ENUM_JSON(MovementType, {{MovementType::Unrestricted, "Unrestricted"},
                                   {MovementType::Elastic, "Elastic"},
                                   {MovementType::Clamped, "Clamped"}})

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect)
  public:
    ObjectPtr<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Elastic: roughly the time (seconds) the content takes to spring back.
    float elasticity = 0.1f;
    bool inertia = true;
    // The share of its speed coasting content keeps after one second.
    float decelerationRate = 0.135f;
    // Canvas units the content moves per wheel notch.
    float scrollSensitivity = 100;
    // The visible window; the scroll view's own rectangle when not set.
    ObjectPtr<RectTransform> viewport;
    // With the new normalized position, whenever the content moved or its bounds changed.
    PersistentEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // The content's and the viewport's rectangles in the viewport's local space.
    Rect contentBounds() const;
    Rect viewBounds() const;
    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    // Moves the content by a wheel turn (Input::mouseScrollDelta's units and directions). The
    // wheel never pulls past an edge, even when Elastic: there is no finger to let go, so the
    // content would only bounce back at once.
    void OnScroll(Vec2 notches);
    void LateUpdate() override;
    void OnDisable() override;

    void SetVerticalNormalizedPositionMessage(const std::string& value);
    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;

    // The distance a drag past the edge shows: grows ever slower the further it is pulled.
    static float RubberDelta(float overStretching, float viewSize);
    // Critically damped spring toward target (as the elastic return uses it).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime);

  private:
    // How far the content must move (in viewport space) to be back inside the bounds, for the
    // content displaced by `delta`.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedAxis(float value, int axis);
    float NormalizedAxis(int axis) const;
    bool LocalCursor(Vec2 screen, Vec2& local) const;
    // Whether this is the innermost enabled scroll view above the UI object under the pointer.
    bool UnderPointer() const;
    void NotifyIfChanged();

    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStartLocal_{};
    Vec2 contentStartPosition_{};
    Vec2 prevPosition_{};
    Rect prevContentBounds_{};
    Rect prevViewBounds_{};
    bool havePrevious_ = false;
};

}  // namespace engine
