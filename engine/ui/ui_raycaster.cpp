// UiRaycaster: the walk over canvases, top first.
#include "engine/ui/ui_raycaster.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_clipper.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace engine {
namespace {

// Finds the graphics under a screen point by walking the canvases from the end of the draw order
// back, and each canvas's tree with children before their parent and the last sibling first, so
// hits come out topmost first. Both public queries fill one Walk through the same descent; the
// single query stops at the first hit, the full one goes on collecting. Blocking and the clip
// rectangle are passed down by value, so one branch cannot affect its siblings.
struct Walk {
    Vec2 point;
    bool all = false;
    Canvas* canvas = nullptr;
    std::vector<UiRaycastResult> hits;
};

Rect ScreenRect() {
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

// Returns true when the walk may stop (a hit and only the topmost wanted).
bool Visit(const Transform* t, bool blocks, Rect clip, bool root, Walk& w) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    UiParts scratch;
    const UiParts& parts = UiParts::Of(go, scratch);
    // The root flag lets the walk enter such a canvas when RaycastInto starts on it; without the
    // flag it would turn back at its own first object.
    if (!root && parts.canvas && parts.canvas->enabled() && parts.canvas->overrideSorting)
        return false;  // its own layer
    CanvasGroup::State s = CanvasGroup::Apply(go, CanvasGroup::State{1, true, blocks});
    // Clippers on this object narrow only its children; its own graphics are tested below against
    // the clip it was given.
    Rect childClip = clip;
    for (auto& [owner, clipper] : parts.clippers)
        if (clipper->clipping()) childClip = IntersectRects(childClip, clipper->clipScreenRect());
    bool childrenReachable = RectContainsInclusive(childClip, w.point);
    if (childrenReachable) {
        const auto& children = t->children();
        for (size_t i = children.size(); i-- > 0;)
            if (Visit(children[i], s.blocksRaycasts, childClip, false, w)) return true;
    }
    // Checked only after the children, which lie over this object and so get the first chance at
    // the point.
    if (!s.blocksRaycasts || !RectContainsInclusive(clip, w.point)) return false;
    const auto& graphics = parts.graphics;
    for (size_t i = graphics.size(); i-- > 0;) {
        Graphic* g = graphics[i];
        if (!g->enabled() || !g->raycastTarget) continue;
        if (!g->ContainsScreenPoint(w.point)) continue;
        w.hits.push_back({g, g->gameObject(), w.canvas});
        if (!w.all) return true;
        // One hit per object is enough: further graphics on the same object are not added even
        // when all hits are wanted.
        break;
    }
    return false;
}

void RaycastInto(Walk& w) {
    std::vector<Canvas*> order = Canvas::DrawOrder();
    for (size_t i = order.size(); i-- > 0;) {
        Canvas* c = order[i];
        if (c->isBehindWorld()) continue;  // backdrops never take the pointer
        w.canvas = c;
        bool blocks = true;
        Rect clip = ScreenRect();
        // A nested canvas starts in the middle of a tree, so the blocking and clips of its
        // ancestors, which this walk does not pass through, are gathered here first.
        if (!c->isRootCanvas()) {
            if (Transform* p = c->transform()->parent())
                blocks = CanvasGroup::Combined(p->gameObject()).blocksRaycasts;
            bool clipped = false;
            clip = UiRaycaster::AncestorClip(c->gameObject(), clipped);
        }
        if (Visit(c->transform(), blocks, clip, true, w)) return;
    }
}

}  // namespace

UiRaycastResult UiRaycaster::Raycast(Vec2 p) {
    Walk w;
    w.point = p;
    RaycastInto(w);
    return w.hits.empty() ? UiRaycastResult{} : w.hits.front();
}

std::vector<UiRaycastResult> UiRaycaster::RaycastAll(Vec2 p) {
    Walk w;
    w.point = p;
    w.all = true;
    RaycastInto(w);
    return w.hits;
}

Rect UiRaycaster::AncestorClip(const GameObject* go, bool& clipped) {
    Rect clip = ScreenRect();
    clipped = false;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
        UiParts scratch;
        for (auto& [owner, clipper] : UiParts::Of(t->gameObject(), scratch).clippers)
            if (clipper->clipping()) {
                clip = IntersectRects(clip, clipper->clipScreenRect());
                clipped = true;
            }
    }
    return clip;
}

}  // namespace engine
