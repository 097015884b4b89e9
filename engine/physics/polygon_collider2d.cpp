// PolygonCollider2D geometry.
#include "engine/physics/polygon_collider2d.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Keeps the outline without the offset and adds that only when a shape is asked for; new points,
// set or loaded, end in ShapeChanged.
ENGINE_REGISTER_COMPONENT(PolygonCollider2D);

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

ColliderShape2D PolygonCollider2D::LocalShape() const {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Polygon;
    Vec2 c = offset();
    s.points.reserve(points_.size());
    for (Vec2 p : points_) s.points.push_back(p + c);
    return s;
}

void PolygonCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    // A copy is visited, so a load reaches points_ only through SetPoints, which reports the
    // change.
    std::vector<Vec2> points = points_;
    v.Field("points", points);
    if (v.loading()) SetPoints(std::move(points));
}

}  // namespace engine
