// Rigidbody2D: settings and velocity, forwarded to its Box2D body while it has one.
#include "engine/physics/rigidbody2d.h"

#include <box2d/b2_body.h>

#include "engine/core/transform.h"
#include "engine/physics/physics_world2d.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Carries settings, velocity, force and pose between the component and Box2D, converting angles
// between degrees and radians. Enabling and disabling go through PhysicsWorld2D. body_ may be
// null, so each access checks it first: without a body, velocities come from the component's own
// fields and the pose from the transform.
ENGINE_REGISTER_COMPONENT(Rigidbody2D);

namespace {
// Indexed by the enum's value for both loading and saving, so the order must match
// RigidbodyType2D.
const char* const kTypeNames[] = {"Dynamic", "Kinematic", "Static"};
}

Rigidbody2D::~Rigidbody2D() {
    if (registered_) PhysicsWorld2D::Get().RemoveRigidbody(this);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld2D::Get().AddRigidbody(this);
}

void Rigidbody2D::OnDisable() {
    PhysicsWorld2D::Get().RemoveRigidbody(this);
}

void Rigidbody2D::SetKinematic(bool kinematic) {
    bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    // Stored even when a body exists, though velocity() then reads the body alone.
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force) {
    // The true wakes a sleeping body, which would otherwise ignore the force.
    if (body_) body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

Vec2 Rigidbody2D::position() const {
    if (!body_) {
        Vec3 p = transform()->position();
        return {p.x, p.y};
    }
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (!body_) return transform()->eulerAngles().z;
    // Box2D does not wrap its angle, so one and a half turns read as 540 degrees.
    return body_->GetAngle() * kRad2Deg;
}

void Rigidbody2D::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // bodyType is written by name; a number 0..2 is read too.
    if (v.loading()) {
        const FieldJson& j = v.json();
        auto type = j.is_object() ? j.find("bodyType") : j.end();
        if (j.is_object() && type != j.end()) {
            bool ok = false;
            for (int i = 0; i < 3; ++i) {
                bool byName = type->is_string() && type->get<std::string>() == kTypeNames[i];
                bool byNumber = type->is_number_integer() && type->get<int>() == i;
                if (byName || byNumber) {
                    bodyType = static_cast<RigidbodyType2D>(i);
                    ok = true;
                }
            }
            // An unknown name or number leaves bodyType as it was and adds an error.
            if (!ok)
                v.AddError("field 'bodyType': expected \"Dynamic\", \"Kinematic\" or \"Static\"");
        }
        auto kinematic = j.is_object() ? j.find("isKinematic") : j.end();
        // Applied after bodyType, so it wins when both are present: "Static" with isKinematic
        // false loads as Dynamic.
        if (j.is_object() && kinematic != j.end() && kinematic->is_boolean())
            SetKinematic(kinematic->get<bool>());
    } else {
        v.json()["bodyType"] = kTypeNames[static_cast<int>(bodyType)];
    }
    v.Field("gravityScale", gravityScale);
    v.Field("mass", mass);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
    v.Field("freezeRotation", freezeRotation);
    // Saving takes the live body's velocity; loading passes the value through SetVelocity, so an
    // existing body gets it too.
    Vec2 vel = velocity();
    v.Field("velocity", vel);
    if (v.loading()) SetVelocity(vel);
}

}  // namespace engine
