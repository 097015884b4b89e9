// RaycastHit2D helpers.
#include "engine/physics/raycast_hit2d.h"

#include "engine/physics/collider2d.h"

namespace engine {

// Follows the collider to its transform; a miss gives null.
Transform* RaycastHit2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
