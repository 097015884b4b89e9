// PointerRouter: turns the pointer into OnMouseDown / OnMouseDrag / OnMouseUp on 2D colliders.
//
// A press goes to the topmost collider under the pointer as seen by Camera::main() (smallest z,
// the one nearest a camera looking down +z; at equal z the one whose centre is nearest the
// pointer, so of two overlapping targets the one pressed nearer its middle; then the one created
// last), on the layers of the camera's eventMask and cullingMask, never on "Ignore Raycast";
// trigger colliders count while Physics2D::queriesHitTriggers is set. Every Behaviour of that collider's object gets
// OnMouseDown, then OnMouseDrag on each later frame while the pointer is held, wherever it goes,
// then OnMouseUp on release. Runs in BeginFrame, right after Input.
#pragma once

#include <functional>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class GameObject;

class PointerRouter {
  public:
    // The UI asks first: when the hook returns true for a press (pixel position), the press
    // belongs to the UI and colliders get nothing until it is released.
    static void SetUiClaimHook(std::function<bool(Vec2 pixel)> hook);

    // The object holding the current press, or null.
    static GameObject* pressedObject();
    // The collider a press at this pixel would go to (null when none or the camera is deaf).
    static Collider2D* ColliderAt(Vec2 pixel);

    // Registers the BeginFrame system (EngineRuntime::Init calls it).
    static void Install();
    // Runs one frame of routing (the system calls it).
    static void Route();
    // Forgets the current press without events.
    static void Reset();
};

}  // namespace engine
