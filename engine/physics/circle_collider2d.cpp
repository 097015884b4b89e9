// CircleCollider2D geometry.
#include "engine/physics/circle_collider2d.h"

#include <algorithm>

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Keeps a radius that is never negative and hands it out as a circle around the offset, reporting
// real changes through ShapeChanged.
ENGINE_REGISTER_COMPONENT(CircleCollider2D);

void CircleCollider2D::SetRadius(float radius) {
    // The argument order matters: with 0 first, a NaN radius also becomes 0, because 0 < NaN is
    // false.
    radius = std::max(0.0f, radius);
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

ColliderShape2D CircleCollider2D::LocalShape() const {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Circle;
    s.center = offset();
    s.radius = radius_;
    return s;
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    float r = radius_;
    v.Field("radius", r);
    if (v.loading()) SetRadius(r);
}

}  // namespace engine
