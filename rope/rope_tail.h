// RopeTail: the loose end of a rope behind its handle. A few link transforms follow the handle
// like a slack cord: each link stays within `spacing` of the one ahead of it and slowly draws
// in toward it. The rope's return reads the links' positions (PullRope::m_physics).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Transform;
}

class RopeTail : public engine::Behaviour {
    ENGINE_COMPONENT(RopeTail)
public:
    engine::ObjectPtr<engine::Transform> leader;               // the handle
    std::vector<engine::ObjectPtr<engine::Transform>> links;   // first follows the leader
    float spacing = 0.12f;   // longest gap between neighbours, world units
    float slack = 6;         // how fast a link draws in toward the one ahead, per second

    void Start() override;
    void Update() override;
    // Puts every link on the leader (the cord fully drawn in).
    void Gather();
    void VisitFields(engine::FieldVisitor& v) override;
};
