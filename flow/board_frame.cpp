// BoardFrame: the block's outline on screen, taken into the frame's parent rectangle.
#include "flow/board_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void BoardFrame::Start() {
    engine::GameObject* go = engine::GameObject::Find(board);
    block_ = go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
    // Remembers that a block existed at the start, so LateUpdate can tell a board without one
    // (layout left alone) from a block that is gone later (graphic hidden).
    following_ = block_.get() != nullptr;
}

void BoardFrame::LateUpdate() {
    if (!following_) return;  // no block on this board: the frame keeps its authored layout
    engine::MeshRenderer* block = block_.get();
    engine::Graphic* graphic = GetComponent<engine::Graphic>();
    const bool shown = block && block->gameObject()->activeInHierarchy();
    // Settled before the early return below, so hiding needs neither camera nor parent. Only the
    // graphic is switched off; this component keeps running and can show it again.
    if (graphic && graphic->enabled() != shown) graphic->SetEnabled(shown);
    engine::Camera* camera = engine::Camera::main();
    engine::RectTransform* rect = engine::RectTransform::Of(gameObject());
    engine::RectTransform* parent = rect ? rect->parentRectTransform() : nullptr;
    if (!shown || !camera || !parent) return;

    // The block's corners on screen, then in the parent's local space.
    const engine::Transform* t = block->transform();
    const engine::Vec2 half = block->size * 0.5f;
    // Starts inside out so the first corner replaces both bounds; taking all four keeps the box
    // upright around a rotated block.
    engine::Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            engine::Vec3 world = t->TransformPoint({half.x * sx, half.y * sy, 0});
            // The screen point is used as a world position, so the parent's world space must be in
            // screen pixels.
            engine::Vec3 local = parent->transform()->InverseTransformPoint(camera->WorldToScreenPoint(world));
            lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
            hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
        }
    const engine::Rect area = parent->rect();
    // Offset from the parent's centre, where the anchors go: a box from 100 to 500 in an area from
    // 0 to 800 gives 300 - 400 = -100.
    const engine::Vec2 centre{(lo.x + hi.x) * 0.5f - (area.x + area.width * 0.5f),
                              (lo.y + hi.y) * 0.5f - (area.y + area.height * 0.5f)};
    // The margin counts on both sides: 400 wide with margin 12 becomes 424.
    const engine::Vec2 size{hi.x - lo.x + 2 * margin, hi.y - lo.y + 2 * margin};
    auto near = [](engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; };
    // Coinciding anchors make sizeDelta the full size. Setters run only on a difference of 0.01 or
    // more, so a still block causes no writes.
    if (!near(rect->anchorMin(), {0.5f, 0.5f}) || !near(rect->anchorMax(), {0.5f, 0.5f})) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
    }
    if (!near(rect->anchoredPosition(), centre)) rect->SetAnchoredPosition(centre);
    if (!near(rect->sizeDelta(), size)) rect->SetSizeDelta(size);
}

void BoardFrame::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("board", board);
    v.Field("margin", margin);
}

ENGINE_REGISTER_COMPONENT(BoardFrame);
