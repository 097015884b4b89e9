// Collider2D: registration with the physics world and the shared collider fields.
#include "engine/physics/collider2d.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Passes a collider's life cycle and field changes on to the one PhysicsWorld2D. Enabling adds the
// collider and disabling removes it, while the setters return early on an equal value so that only
// real changes reach the world. Point queries go to the same world, after a sync where one is due.
Collider2D::~Collider2D() {
    // Destroyed without OnDisable (a world reset): leave Box2D quietly.
    if (registered_) PhysicsWorld2D::Get().RemoveCollider(this, false);
}

void Collider2D::OnEnable() {
    PhysicsWorld2D::Get().AddCollider(this);
}

void Collider2D::OnDisable() {
    PhysicsWorld2D::Get().RemoveCollider(this, true);
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    PhysicsWorld2D::Get().ColliderTriggerChanged(this);
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    PhysicsWorld2D::Get().ColliderShapeChanged(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return PhysicsWorld2D::AttachedRigidbody(this);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    if (!registered_) return false;
    PhysicsWorld2D& world = PhysicsWorld2D::Get();
    // A collider still queued for attachment forces the sync even with autoSyncTransforms off;
    // otherwise the test would run before its fixtures are up to date.
    if (Physics2D::autoSyncTransforms || pending_) world.Sync();
    return world.ColliderContains(this, point);
}

Vec2 Collider2D::worldCenter() const {
    Vec3 c = transform()->TransformPoint(Vec3(offset_.x, offset_.y, 0));
    return {c.x, c.y};
}

void Collider2D::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    bool trigger = isTrigger_;
    Vec2 offset = offset_;
    v.Field("isTrigger", trigger);
    v.Field("offset", offset);
    // Saving only reads the copies; loading goes through the setters so the world hears of changed
    // values.
    if (v.loading()) {
        SetTrigger(trigger);
        SetOffset(offset);
    }
}

}  // namespace engine
