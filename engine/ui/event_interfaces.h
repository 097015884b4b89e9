// The pointer events the EventSystem sends to UI components, and the interfaces a component
// implements to receive them. A handler receives an event only while it is active and enabled;
// the event goes to the first handler found from the object under the pointer up its parents.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vec2 position;                          // screen pixels, origin bottom-left
    Vec2 delta;                             // since the previous event of this press
    Vec2 pressPosition;                     // where the press started
    ObjectPtr<GameObject> pointerEnter;     // the object under the pointer (raycast hit)
    ObjectPtr<GameObject> pointerPress;     // what received the press (down or click handler)
    ObjectPtr<GameObject> rawPointerPress;  // the object hit by the press
    ObjectPtr<GameObject> pointerDrag;      // the drag handler of this press
    bool dragging = false;
    bool eligibleForClick = false;  // a drag turns the click off
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last click
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A click is a press and a release over the same click handler with no drag in between.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Sent at the press to the drag handler that would take a drag (scroll views stop coasting).
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Selection (keyboard focus): input fields take the focus when selected.
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
