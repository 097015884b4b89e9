// Collider2D: the shape of an object on the 2D board, for queries, triggers and rigid bodies.
// Each collider becomes one or more Box2D fixtures on its rigid body's body, or on a static body
// of its own object when no Rigidbody2D sits on it or its ancestors.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/transform_chain.h"

class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;
struct BodyRecord2D;

// The collider's geometry in its own local space, before its transform (position, rotation,
// lossyScale) is applied. Built by each collider type.
struct ColliderShape2D {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    Vec2 center;               // circle centre
    float radius = 0;          // circle radius
    std::vector<Vec2> points;  // polygon outline, either winding, convex or not
};

// A Behaviour so that it follows its object's activation like every other part: an inactive
// object's colliders leave the physics world and come back with it.
class Collider2D : public Behaviour {
  public:
    ~Collider2D() override;

    // Disabling ends the collider's trigger contacts at once (OnTriggerExit2D on both sides).
    // enabled()/SetEnabled() come from Behaviour.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    // The nearest active Rigidbody2D on this object or an ancestor; null for a static collider.
    Rigidbody2D* attachedRigidbody() const;

    // Whether the world point lies inside (or on) the collider. False while disabled or inactive.
    bool OverlapPoint(Vec2 point) const;
    // World-space centre of the shape (the offset point under the transform).
    Vec2 worldCenter() const;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    virtual ColliderShape2D LocalShape() const = 0;

  protected:
    // Subclasses call this when their geometry fields change.
    void ShapeChanged();

  private:
    friend class PhysicsWorld2D;
    bool isTrigger_ = false;
    Vec2 offset_{};

    // Owned by PhysicsWorld2D.
    bool registered_ = false;
    bool pending_ = false;       // queued for (re)attachment at the next sync
    bool shapeDirty_ = false;    // fixtures must be rebuilt
    bool warnedNoArea_ = false;  // said once that the shape has no area (not again while so)
    BodyRecord2D* body_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    // The transforms between this collider and its body's owner, as last built; empty when the
    // collider sits on the owner itself.
    TransformChain relativeChain_;
};

}  // namespace engine
