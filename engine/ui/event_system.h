// EventSystem: routes the pointer to the UI. A press goes to the topmost UI raycast target
// (UiRaycaster); the controls above it get down, up, click (a press and a release over the same
// click handler), and a move past the drag threshold turns the press into a drag of the nearest
// drag handler (a ScrollRect), which cancels the click. Presses that hit the UI do not reach 2D
// colliders (UiSystem installs the pointer router's claim hook).
//
// The routing state is one per process (there is one pointer). The component is the scene's
// handle on it: with EventSystem components present, UI input runs only while one is enabled;
// with none at all it runs anyway, so a screen without one is not dead.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_interfaces.h"

namespace engine {

class EventSystem : public Behaviour {
    ENGINE_COMPONENT(EventSystem)
  public:
    EventSystem();
    ~EventSystem() override;

    // Pixels the pointer must move from the press before it counts as a drag.
    int pixelDragThreshold = 10;

    // The most recently enabled EventSystem component, or null.
    static EventSystem* current();
    // Whether the pointer is over a UI raycast target now.
    static bool IsPointerOverGameObject();
    // The selected object (the input field with the keyboard focus), or null.
    static GameObject* currentSelectedGameObject();
    // Selects `go` (or nothing): the old selection gets OnDeselect, the new one OnSelect.
    static void SetSelectedGameObject(GameObject* go);
    // The state of the current (or last) press.
    static const PointerEventData& pointerData();
    static bool isPressing();
    // Whether UI input is on (see above).
    static bool inputEnabled();

    // One frame of routing from the Input snapshot (UiSystem calls it after input).
    static void ProcessPointer();
    // Drops the press, hover and selection (tests; input resets).
    static void ResetState();

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
