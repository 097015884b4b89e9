// CanvasRenderer: the draw walk.
#include "engine/ui/canvas_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_clipper.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycaster.h"

namespace engine {
namespace {
// Draws canvases by walking each tree depth first, parents before children, passing the group
// state down and keeping clip rectangles on the device's stack. DrawAll and DrawBehindWorld split
// the canvases of DrawOrder between them, and both go through DrawCanvas, which supplies what a
// nested canvas inherits from above. The graphic count is shared and is set to zero only by
// DrawAll.
int g_graphics = 0;

void DrawNode(RenderDevice& device, const Transform* t, CanvasGroup::State parent, bool root) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    UiParts scratch;
    const UiParts& parts = UiParts::Of(go, scratch);
    // The root flag lets a canvas with its own sorting draw when the walk starts from it. A
    // disabled one is drawn here as part of its parent.
    if (!root && parts.canvas && parts.canvas->enabled() && parts.canvas->overrideSorting)
        return;  // its own layer
    CanvasGroup::State s = CanvasGroup::Apply(go, parent);
    if (s.alpha <= 0) return;  // nothing below can show
    const Mask* mask = parts.mask;
    bool hideGraphic = mask && mask->enabled() && !mask->showMaskGraphic;
    int pushed = 0;
    for (Graphic* g : parts.graphics) {
        if (g->enabled() && !hideGraphic) {
            // A graphic that throws is logged and still counted, and the walk goes on, so the clip
            // pops below are reached.
            try {
                g->Draw(device, s.alpha);
            } catch (const std::exception& e) {
                Log::Error("UI: drawing '" + go->path() + "' failed: " + e.what());
            }
            ++g_graphics;
        }
    }
    // Pushed after the object's own graphics, so these clips apply only to its children.
    for (auto& [owner, clipper] : parts.clippers) {
        if (clipper->clipping()) {
            device.PushClipRect(clipper->clipScreenRect());
            ++pushed;
        }
    }
    for (const Transform* child : t->children()) DrawNode(device, child, s, false);
    for (int i = 0; i < pushed; ++i) device.PopClipRect();
}
}  // namespace

void CanvasRenderer::DrawCanvas(RenderDevice& device, Canvas& canvas) {
    CanvasGroup::State start;
    int pushed = 0;
    // The walk starts below the ancestors here, so their group state and clip must be fetched, or
    // the canvas would ignore a faded or clipping parent.
    if (!canvas.isRootCanvas()) {
        if (Transform* p = canvas.transform()->parent())
            start = CanvasGroup::Combined(p->gameObject());
        bool clipped = false;
        Rect clip = UiRaycaster::AncestorClip(canvas.gameObject(), clipped);
        if (clipped) {
            device.PushClipRect(clip);
            ++pushed;
        }
    }
    DrawNode(device, canvas.transform(), start, true);
    for (int i = 0; i < pushed; ++i) device.PopClipRect();
}

void CanvasRenderer::DrawAll(RenderDevice& device) {
    g_graphics = 0;
    for (Canvas* c : Canvas::DrawOrder())
        if (!c->isBehindWorld()) DrawCanvas(device, *c);
}

void CanvasRenderer::DrawBehindWorld(RenderDevice& device) {
    for (Canvas* c : Canvas::DrawOrder())
        if (c->isBehindWorld()) DrawCanvas(device, *c);
}

int CanvasRenderer::lastGraphicCount() {
    return g_graphics;
}

}  // namespace engine
