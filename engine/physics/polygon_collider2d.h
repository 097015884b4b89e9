// PolygonCollider2D: an outline of points around the collider's offset. Convex outlines of up
// to 8 points become one Box2D polygon; any other simple outline is split into triangles.
#pragma once

#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D)
  public:
    const std::vector<Vec2>& points() const { return points_; }
    // Fewer than 3 usable points leave the collider without a shape (a warning says so).
    void SetPoints(std::vector<Vec2> points);

    ColliderShape2D LocalShape() const override;
    void VisitFields(FieldVisitor& visitor) override;

  private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
