// RaycastHit2D: what a 2D cast hit, or nothing (collider null, false in a condition).
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;          // where the cast touched the collider's surface
    Vec2 normal;         // the surface normal there, pointing out of the collider
    float distance = 0;  // how far the ray or circle travelled before touching
    float fraction = 0;  // distance / the cast's distance; 0 for unlimited casts
    Vec2 centroid;       // the cast shape's centre at the hit (the point itself for rays)

    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
