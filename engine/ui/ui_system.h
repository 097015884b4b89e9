// UiSystem: the UI's place in the frame. BeginFrame (right after Input, before the pointer
// router): pointer routing and typing. Render (before the render system draws): layout of every
// canvas and the controls' state tints. The canvases draw as a render overlay pass, below the
// immediate-mode GUI. It also tells the pointer router which presses the UI takes.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class UiSystem {
  public:
    // Adds the frame system, the overlay pass and the claim hook (EngineRuntime::Init calls it).
    static void Install();

    // Whether a press at this screen pixel belongs to the UI: a GUI control, or a canvas raycast
    // target while UI input is on.
    static bool ClaimsPointer(Vec2 pixel);

    // Layout and control states now (the Render phase does it every frame).
    static void UpdateLayout();

    // Whether a tap at the centre of `go` would reach it: active, on an enabled canvas, inside
    // the screen and every mask above it, not under a group that blocks or disables it, its
    // control (if any) interactable, and nothing on top of it there. Fills `point` (screen
    // pixels) either way and says why not in `why`.
    static bool CanTap(GameObject* go, Vec2& point, std::string& why);

    // Forgets the press, hover, selection and GUI state (tests).
    static void ResetState();
};

}  // namespace engine
