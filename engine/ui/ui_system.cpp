// UiSystem: the frame system, the canvas overlay pass and the pointer claim hook.
#include "engine/ui/ui_system.h"

#include <cstdio>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/pointer_router.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_raycaster.h"

namespace engine {
namespace {

// Ties the UI to the frame loop, the renderer and the pointer router, and answers whether a tap
// would reach an object. In a frame, pointer events run before typing, layout and control states
// are refreshed in the render step, and the immediate-mode GUI is closed at the end. CanTap
// returns the first reason that fails, and finishes with the same GUI claim and canvas raycast
// that ClaimsPointer uses.
class UiFrameSystem : public FrameSystem {
  public:
    // Right after Input (-50) and before the pointer router (-40), which asks ClaimsPointer.
    int order() const override { return -45; }
    void BeginFrame() override {
        EventSystem::ProcessPointer();
        InputField::ProcessTyping();
    }
    void Render() override { UiSystem::UpdateLayout(); }
    void EndFrame() override { GUI::EndFrame(); }
};

UiFrameSystem g_system;
bool g_installed = false;

std::string Describe(Vec2 p) {
    char buf[64];
    // Rounds to whole pixels, so 99.6 and 20.2 read (100, 20); snprintf cuts an overlong text at
    // the buffer's end.
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return buf;
}

// A hit on a descendant counts, as when a label lies over its button, and so does a hit on an
// ancestor; a sibling does not.
bool IsSelfOrRelative(const GameObject* a, const GameObject* b) {
    return a == b || a->transform()->IsChildOf(b->transform()) ||
           b->transform()->IsChildOf(a->transform());
}

}  // namespace

void UiSystem::Install() {
    // A second call must not add the frame system, the passes and the hook again, or the canvases
    // would draw twice.
    if (g_installed) return;
    g_installed = true;
    // The loop is handed a pointer, so the system is a namespace-level object that outlives every
    // frame.
    FrameLoop::Get().AddSystem(&g_system);
    // Below the immediate-mode GUI (RenderSystem::kGuiOrder).
    RenderSystem::AddOverlayPass([](RenderDevice& device) { CanvasRenderer::DrawAll(device); }, 0);
    RenderSystem::AddUnderlayPass([](RenderDevice& device) { CanvasRenderer::DrawBehindWorld(device); }, 0);
    PointerRouter::SetUiClaimHook([](Vec2 pixel) { return ClaimsPointer(pixel); });
}

bool UiSystem::ClaimsPointer(Vec2 pixel) {
    if (GUI::ClaimsPoint(pixel)) return true;
    // The input switch affects only canvas targets; a GUI control claims the press even while UI
    // input is off.
    return EventSystem::inputEnabled() && static_cast<bool>(UiRaycaster::Raycast(pixel));
}

void UiSystem::UpdateLayout() {
    Canvas::ForceUpdateCanvases();
    Selectable::UpdateAllVisualStates();
}

bool UiSystem::CanTap(GameObject* go, Vec2& point, std::string& why) {
    // Stays zero for the failures that come before layout; after that it holds the centre even
    // when the answer is no.
    point = {};
    if (!go) {
        why = "no such object";
        return false;
    }
    if (!go->activeInHierarchy()) {
        why = "is inactive";
        return false;
    }
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) {
        why = "is not a UI object (no RectTransform)";
        return false;
    }
    Canvas* canvas = rt->canvas();
    if (!canvas || !canvas->isActiveAndEnabled()) {
        why = "is not on an enabled canvas";
        return false;
    }
    // Layout must be current before the centre, the clips and the raycast are read, or the answer
    // would describe old positions.
    Canvas::ForceUpdateCanvases();
    point = rt->worldCenter();
    // The far edges are outside: on a screen 1920 wide, x = 1919.5 passes and x = 1920 fails.
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(Screen::width) ||
        point.y >= static_cast<float>(Screen::height)) {
        why = "is outside the screen (its centre is at " + Describe(point) + ")";
        return false;
    }
    bool clipped = false;
    Rect clip = UiRaycaster::AncestorClip(go, clipped);
    if (clipped && !clip.Contains(point.x, point.y)) {
        why = "is hidden by a mask (scrolled out of view?)";
        return false;
    }
    CanvasGroup::State groups = CanvasGroup::Combined(go);
    if (groups.alpha <= 0) {
        why = "is invisible (canvas group alpha 0)";
        return false;
    }
    if (!groups.blocksRaycasts) {
        why = "is under a canvas group that lets the pointer through";
        return false;
    }
    if (!groups.interactable) {
        why = "is under a canvas group that is not interactable";
        return false;
    }
    // Climbs to the nearest object with an enabled Selectable that takes clicks, since a tap on a
    // label belongs to the control above it. Disabled controls are passed over, one that is not
    // interactable fails the check, and finding none is no failure.
    for (Transform* t = go->transform(); t; t = t->parent()) {
        bool handled = false;
        for (auto& c : t->gameObject()->components()) {
            auto* sel = dynamic_cast<Selectable*>(c.get());
            if (!sel || !sel->isActiveAndEnabled() || !dynamic_cast<IPointerClickHandler*>(c.get()))
                continue;
            if (!sel->IsInteractable()) {
                why = std::string("is not interactable (") + sel->TypeName() + " on '" +
                      t->gameObject()->path() + "')";
                return false;
            }
            handled = true;
        }
        if (handled) break;
    }
    // Asked before the raycast because the immediate-mode GUI draws over the canvases and takes
    // the press first.
    if (GUI::ClaimsPoint(point)) {
        why = "is covered by an immediate-mode GUI control at " + Describe(point);
        return false;
    }
    UiRaycastResult hit = UiRaycaster::Raycast(point);
    if (!hit) {
        why = "is not a pointer target at " + Describe(point) + " (no graphic with raycastTarget)";
        return false;
    }
    if (!IsSelfOrRelative(hit.gameObject, go)) {
        why = "is covered by '" + hit.gameObject->path() + "' at " + Describe(point);
        return false;
    }
    return true;
}

void UiSystem::ResetState() {
    EventSystem::ResetState();
    GUI::Reset();
}

}  // namespace engine
