// BoxCollider: fields and the registry of enabled boxes the 3D ray queries walk.
#include "engine/physics/box_collider.h"

#include "engine/physics/physics_world3d.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider);

BoxCollider::~BoxCollider() {
    PhysicsWorld3D::Remove(this);
}

void BoxCollider::OnEnable() {
    PhysicsWorld3D::Add(this);
}

void BoxCollider::OnDisable() {
    PhysicsWorld3D::Remove(this);
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center", center);
    v.Field("size", size);
}

}  // namespace engine
