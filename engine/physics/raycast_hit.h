// RaycastHit: one box a 3D ray passed through.
#pragma once

#include "engine/core/math.h"

namespace engine {

class BoxCollider;
class Transform;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vec3 point;          // where the ray enters the box
    Vec3 normal;         // the normal of the face it enters through
    float distance = 0;  // from the ray's origin to `point`

    Transform* transform() const;
};

}  // namespace engine
