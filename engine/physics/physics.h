// Physics: 3D ray queries against BoxColliders, by an exact ray-box test.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class BoxCollider;

class Physics {
  public:
    // Every enabled box (on an active object whose layer is in the mask) that the ray enters
    // within maxDistance, nearest first (ties by instance id). A box the ray starts inside is
    // not reported. The direction need not be unit length; a zero direction hits nothing.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = INFINITY, int layerMask = ~0);
};

}  // namespace engine
