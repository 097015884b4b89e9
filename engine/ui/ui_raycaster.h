// UiRaycaster: which UI graphic is under a screen point — canvases from the top sorting order
// down, and inside a canvas later siblings over earlier ones and children over their parent.
// Graphics count when active and enabled, marked raycastTarget, inside every mask above them and
// not under a canvas group that stops blocking raycasts.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/platform/screen.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct UiRaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return graphic != nullptr; }
};

class UiRaycaster {
  public:
    static UiRaycastResult Raycast(Vec2 screenPoint);
    // Every graphic under the point, topmost first.
    static std::vector<UiRaycastResult> RaycastAll(Vec2 screenPoint);
    // The intersection of the clips of the masks above `go` (not its own); `clipped` is false
    // when no mask applies (the result is then the whole screen).
    static Rect AncestorClip(const GameObject* go, bool& clipped);
};

}  // namespace engine
