// PhysicsWorld3D: the enabled BoxColliders, internal to engine/physics.
#pragma once

#include <vector>

namespace engine {

class BoxCollider;

class PhysicsWorld3D {
  public:
    static void Add(BoxCollider* box);
    static void Remove(BoxCollider* box);
    static const std::vector<BoxCollider*>& boxes();
};

}  // namespace engine
