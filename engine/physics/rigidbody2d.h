// Rigidbody2D: puts its object (and the colliders of its subtree) under the 2D simulation.
// Dynamic bodies fall and collide and are written back to the transform after every step;
// kinematic bodies move only by their velocity or by their transform; static ones stay put.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A Behaviour so it follows its object's activation; disabling it acts like removing it (its
// colliders go back to static bodies). Adding or removing one at run time is fine; removal by
// Destroy takes effect at the end of the frame like any destroy.
class Rigidbody2D : public Behaviour {
    ENGINE_COMPONENT(Rigidbody2D)
  public:
    ~Rigidbody2D() override;

    // Plain settings, read at every physics sync.
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    float mass = 1;  // dynamic bodies; spread over the colliders' shapes
    float drag = 0;  // linear damping
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // true: Kinematic; false: Dynamic.
    void SetKinematic(bool kinematic);

    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(Vec2 force);

    // Pose of the body as the simulation sees it (world position, z rotation in degrees).
    Vec2 position() const;
    float rotation() const;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld2D;
    b2Body* body_ = nullptr;
    bool registered_ = false;
    Vec2 velocity_{};  // kept while there is no body yet
    float angularVelocity_ = 0;
    Vec2 pendingForce_{};
};

}  // namespace engine
