// Exact geometry of single Box2D shapes in their body's local space: distance from a point and
// the sweep of a circle. Box2D 2.4 has no exact circle cast of its own (b2ShapeCast keeps a
// skin of b2_polygonRadius), so the casts the rope relies on are computed here.
#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>

namespace engine::shape2d {

// Distance from the point to the shape's surface; 0 when the point is inside or on it.
// Polygons are taken without Box2D's skin radius, as ray casts take them.
float SurfaceDistance(const b2Shape& shape, b2Vec2 point);

struct CastResult {
    float t = 0;    // distance travelled by the circle's centre
    b2Vec2 point;   // contact point on the shape
    b2Vec2 normal;  // surface normal at the contact
};

// Sweeps a circle of `radius` from `origin` along the unit `direction` for at most `maxT`.
// False when it touches nothing, or when it overlaps the shape at the start.
bool CircleCast(const b2Shape& shape, b2Vec2 origin, b2Vec2 direction, float radius, float maxT,
                CastResult& out);

}  // namespace engine::shape2d
