// Canvas registry, draw order and scale.
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
// Keeps the enabled canvases in one registry and works out from it which ones draw as their own
// layer, and in what order. OnEnable adds a canvas with a fresh serial and OnDisable removes it;
// DrawOrder filters and sorts what is left. Root, scale and backdrop questions are answered by
// walking up the parents at each call, so they follow changes of hierarchy without any cached
// state.
std::vector<ObjectPtr<Canvas>>& Registry() {
    static std::vector<ObjectPtr<Canvas>> canvases;
    return canvases;
}
long g_enableSerial = 0;
}  // namespace

ENGINE_REGISTER_COMPONENT(Canvas);

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (!root) root = this;
    UiParts scratch;
    // The scaler is taken from the root, so one on a nested canvas has no effect. A disabled
    // scaler or a factor of zero or less gives 1.
    if (CanvasScaler* scaler = UiParts::Of(root->gameObject(), scratch).scaler;
        scaler && scaler->enabled()) {
        float s = scaler->ComputeScaleFactor(static_cast<float>(Screen::width),
                                             static_cast<float>(Screen::height));
        return s > 0 ? s : 1.0f;
    }
    return 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        UiParts scratch;
        if (Canvas* c = UiParts::Of(t->gameObject(), scratch).canvas; c && c->enabled())
            return false;
    }
    return true;
}

// Keeps overwriting the result on the way up, so the topmost enabled canvas wins; with none above,
// it is this one.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        UiParts scratch;
        if (Canvas* c = UiParts::Of(t->gameObject(), scratch).canvas; c && c->enabled()) root = c;
    }
    return root;
}

int Canvas::renderOrder() const {
    if (isDrawRoot()) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

// The root's mode decides, whatever renderMode a nested canvas has.
bool Canvas::isBehindWorld() const {
    const Canvas* root = rootCanvas();
    return (root ? root : this)->renderMode == RenderMode::ScreenSpaceCamera;
}

std::vector<Canvas*> Canvas::DrawOrder() {
    auto& reg = Registry();
    // Entries whose canvas no longer exists are removed first, since the loop below uses each
    // pointer without a test.
    reg.erase(
        std::remove_if(reg.begin(), reg.end(), [](const ObjectPtr<Canvas>& c) { return !c.get(); }),
        reg.end());
    std::vector<Canvas*> out;
    for (auto& c : reg) {
        Canvas* canvas = c.get();
        if (canvas->destroyRequested() || !canvas->isActiveAndEnabled() || !canvas->isDrawRoot())
            continue;
        out.push_back(canvas);
    }
    // Orders 0, 5, 0 with serials 3, 1, 2 come out as serials 2, 3, 1.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

// Nested canvases with their own sorting are in DrawOrder too, but layout starts only from the top
// of each tree.
void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : DrawOrder())
        if (c->isRootCanvas()) LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
}

void Canvas::OnEnable() {
    // A new serial on each enable puts a re-enabled canvas above others of equal sortingOrder.
    enableSerial_ = ++g_enableSerial;
    rectTransform()->SyncSubtree();  // on the screen from the start, before the first layout pass
    auto& reg = Registry();
    for (auto& c : reg)
        if (c.get() == this) return;
    reg.push_back(this);
    if (renderMode == RenderMode::WorldSpace) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("Canvas '" + gameObject()->path() +
                         "': world-space canvases are not supported; drawing it as an overlay");
        }
    }
}

void Canvas::OnDisable() {
    auto& reg = Registry();
    reg.erase(
        std::remove_if(reg.begin(), reg.end(),
                       [this](const ObjectPtr<Canvas>& c) { return !c.get() || c.get() == this; }),
        reg.end());
}

// Removing it a second time does nothing, so this may follow an earlier OnDisable.
void Canvas::OnDestroy() {
    OnDisable();
}

void Canvas::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("renderMode", renderMode);
    v.Field("sortingOrder", sortingOrder);
    v.Field("overrideSorting", overrideSorting);
}

}  // namespace engine
