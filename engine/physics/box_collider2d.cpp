// BoxCollider2D geometry.
#include "engine/physics/box_collider2d.h"

#include <cmath>

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Keeps a rectangle's size and hands it out as a four-point outline. Code and loading both set the
// size through SetSize, so ShapeChanged runs only when the stored value really differs.
ENGINE_REGISTER_COMPONENT(BoxCollider2D);

void BoxCollider2D::SetSize(Vec2 size) {
    size = {std::fabs(size.x), std::fabs(size.y)};
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

ColliderShape2D BoxCollider2D::LocalShape() const {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Polygon;
    Vec2 c = offset();
    float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
    // Counter-clockwise from the lower left: size (2, 1) at offset (0, 0) gives (-1, -0.5), (1,
    // -0.5), (1, 0.5), (-1, 0.5).
    s.points = {
        {c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}};
    return s;
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    Vec2 size = size_;
    v.Field("size", size);
    if (v.loading()) SetSize(size);
}

}  // namespace engine
