// Pointer routing to 2D colliders, with the UI asked first.
#include "engine/input/pointer_router.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_ptr.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

namespace engine {
namespace {
// Follows one pointer press from start to release and delivers it to the Behaviours of the object
// it landed on. Each frame Route reads the Input snapshot, so it has to run after Input's own
// BeginFrame. A new press is offered to the UI hook, then to the collider that ColliderAt picks;
// the owner is kept in the shared State, and later frames go to that owner without another hit
// test. Send delivers the events, and Release ends the press.
enum class MouseEvent { Down, Drag, Up };

// Centre distances closer than this (world units) count as equal.
constexpr float kSameDistance = 1e-3f;

// At most one of pressed and uiOwnsPress describes the current press; a press that hit nothing
// sets neither.
struct State {
    std::function<bool(Vec2)> uiHook;
    ObjectPtr<GameObject> pressed;
    bool uiOwnsPress = false;
};
State& S() {
    static State s;
    return s;
}

void Send(GameObject* go, MouseEvent event) {
    if (!go || !go->activeInHierarchy()) return;
    // Handlers may add or destroy components; walk a snapshot.
    std::vector<ObjectPtr<Behaviour>> targets;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(b);
    for (auto& ptr : targets) {
        // Null when an earlier handler in this loop destroyed the component.
        Behaviour* b = ptr.get();
        if (!b) continue;
        const char* hook = event == MouseEvent::Down   ? "OnMouseDown"
                           : event == MouseEvent::Drag ? "OnMouseDrag"
                                                       : "OnMouseUp";
        // Caught per handler, so one failing Behaviour does not keep the event from the rest.
        try {
            switch (event) {
                case MouseEvent::Down:
                    b->OnMouseDown();
                    break;
                case MouseEvent::Drag:
                    b->OnMouseDrag();
                    break;
                case MouseEvent::Up:
                    b->OnMouseUp();
                    break;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string(hook) + " of " + b->TypeName() + " on '" + go->name +
                       "' failed: " + e.what());
        }
    }
}

void Release() {
    State& s = S();
    GameObject* go = s.pressed.get();
    // Cleared before sending, so a handler that asks for pressedObject() already gets null. After
    // a UI press go is null and Send does nothing.
    s.pressed = nullptr;
    s.uiOwnsPress = false;
    Send(go, MouseEvent::Up);
}

class PointerRoutingSystem : public FrameSystem {
  public:
    int order() const override { return -40; }  // right after Input (-50)
    void BeginFrame() override { PointerRouter::Route(); }
};
// The frame loop is given this object's address, so it has static storage.
PointerRoutingSystem g_system;
}  // namespace

void PointerRouter::SetUiClaimHook(std::function<bool(Vec2)> hook) {
    S().uiHook = std::move(hook);
}

GameObject* PointerRouter::pressedObject() {
    return S().pressed.get();
}

Collider2D* PointerRouter::ColliderAt(Vec2 pixel) {
    Camera* camera = Camera::main();
    if (!camera || camera->eventMask == 0) return nullptr;
    Vec3 w = camera->ScreenToWorldPoint(Vec3(pixel.x, pixel.y, 0));
    // A layer must be in all three masks to be hit.
    int mask = camera->eventMask & camera->cullingMask & Physics2D::kDefaultRaycastLayers;
    if (mask == 0) return nullptr;
    const Vec2 at(w.x, w.y);
    Collider2D* best = nullptr;
    float bestZ = 0, bestDistance = 0;
    for (Collider2D* c : Physics2D::OverlapPointAll(at, mask)) {
        const float z = c->transform()->position().z;
        const float distance = Vec2::Distance(c->worldCenter(), at);
        bool better = !best || z < bestZ;
        // Applies only at exactly equal z. With centres 0.30 and 0.50 away the nearer collider
        // wins; with 0.3000 and 0.3005 the gap is under kSameDistance, so the higher instance ID
        // wins.
        if (best && z == bestZ) {
            // Side by side, the pointer means the one it is nearest the middle of; where that
            // is no clear choice, the newer one, as on top.
            if (std::fabs(distance - bestDistance) > kSameDistance) better = distance < bestDistance;
            else better = c->GetInstanceID() > best->GetInstanceID();
        }
        if (better) {
            best = c;
            bestZ = z;
            bestDistance = distance;
        }
    }
    return best;
}

void PointerRouter::Route() {
    State& s = S();
    bool down = Input::GetMouseButtonDown(0);
    bool held = Input::GetMouseButton(0);
    Vec3 m = Input::mousePosition();
    Vec2 pixel{m.x, m.y};
    if (down) {
        // A press whose release never arrived ends before the new one starts.
        if (s.pressed || s.uiOwnsPress) Release();
        // The hook is asked once per press, and its answer holds until release.
        if (s.uiHook && s.uiHook(pixel)) {
            s.uiOwnsPress = true;
        } else if (Collider2D* c = ColliderAt(pixel)) {
            s.pressed = c->gameObject();
            Send(c->gameObject(), MouseEvent::Down);
        }
        // Down and Up are then both sent in this call, with no Drag between them.
        if (!held) Release();  // pressed and released within one frame
        return;
    }
    // A press that began on empty space stays without an owner, even if the pointer later moves
    // over a collider.
    if (!s.pressed && !s.uiOwnsPress) return;
    if (!held) {
        Release();
    } else if (GameObject* go = s.pressed.get()) {
        Send(go, MouseEvent::Drag);
    } else if (!s.uiOwnsPress) {
        s.pressed = nullptr;  // the pressed object was destroyed
    }
}

void PointerRouter::Reset() {
    // The UI hook stays set.
    S().pressed = nullptr;
    S().uiOwnsPress = false;
}

void PointerRouter::Install() {
    FrameLoop::Get().AddSystem(&g_system);
}

}  // namespace engine
