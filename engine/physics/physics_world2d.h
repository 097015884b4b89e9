// PhysicsWorld2D: the one b2World behind the 2D components, internal to engine/physics.
// It keeps Box2D in step with the transforms, runs the fixed step, answers the queries and
// turns sensor overlaps into trigger callbacks after each step.
#pragma once

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ptr.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/raycast_hit2d.h"

namespace engine {

class Rigidbody2D;
class Transform;

// One Box2D body: the body of a Rigidbody2D, or the static body of an object that has colliders
// and no rigid body. Keyed by the transform whose pose the body follows.
struct BodyRecord2D {
    b2Body* body = nullptr;
    Transform* owner = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    std::vector<Collider2D*> colliders;
    // The owner's transform and its ancestors as last synced: a cheap test for "has it moved".
    TransformChain chain;
    int childColliders =
        0;             // colliders on descendants of the owner (they have chains of their own)
    Vec2 scale{1, 1};  // the owner's lossyScale when the shapes were built
    b2Vec2 position{0, 0};
    float angle = 0;   // the pose last given to or read from Box2D
    size_t index = 0;  // in PhysicsWorld2D::bodies_
    // Rigid body settings last applied to Box2D.
    int appliedType = -1;
    float appliedGravityScale = 1, appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    bool appliedFreezeRotation = false;
};

class PhysicsWorld2D {
  public:
    static PhysicsWorld2D& Get();

    b2World& world() { return world_; }

    void AddCollider(Collider2D* collider);
    // `callbacks`: deliver OnTriggerExit2D for the collider's contacts (not from destructors).
    void RemoveCollider(Collider2D* collider, bool callbacks);
    void ColliderShapeChanged(Collider2D* collider);
    void ColliderTriggerChanged(Collider2D* collider);
    void AddRigidbody(Rigidbody2D* rigidbody);
    void RemoveRigidbody(Rigidbody2D* rigidbody);
    void ApplyMass(BodyRecord2D* record);
    // The nearest simulated Rigidbody2D on the collider's object or an ancestor.
    static Rigidbody2D* AttachedRigidbody(const Collider2D* collider);

    // Brings Box2D up to date with the components and transforms.
    // Mirrors transform poses into the bodies. A query's sync (forStep false) skips the walk when no
    // transform changed since the last one, and leaves rigid-body settings (which queries do not
    // read) to the next step.
    void Sync(bool forStep = true);
    // Sync, b2World::Step, write dynamic bodies back, deliver trigger enter/exit.
    void Step(float dt);

    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);
    RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                            int layerMask);
    // Colliders within `radius` of `point`, in the documented order (see Physics2D).
    std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, int layerMask,
                                              bool hitTriggers);
    bool ColliderContains(const Collider2D* collider, Vec2 point) const;

    size_t bodyCount() const { return bodies_.size(); }
    size_t touchingPairCount() const { return touching_.size(); }

  private:
    PhysicsWorld2D();
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Pair {
        ObjectPtr<Collider2D> a, b;
        // Whether each side has had its OnTriggerEnter2D; only a side that has gets the exit.
        bool enteredA = false, enteredB = false;
    };

    void QueuePending(Collider2D* collider);
    void ProcessPending();
    void Attach(Collider2D* collider);
    void ClearFixtures(Collider2D* collider);
    void DetachFixtures(Collider2D* collider);
    void BuildFixtures(Collider2D* collider, BodyRecord2D* record);
    BodyRecord2D* RecordFor(Transform* owner, Rigidbody2D* rigidbody);
    void DestroyRecordIfUnused(BodyRecord2D* record);
    void UpdatePose(BodyRecord2D* record, bool restructured);
    void SyncRigidbodySettings(BodyRecord2D* record);
    void WriteBack();
    void UpdateTriggers();
    void EndPairsOf(Collider2D* collider, bool callbacks);
    // `removal`: the exit comes from a collider leaving the world; objects being destroyed are
    // not called then (they are being torn down), while after a step they still are.
    static void DeliverTo(bool enter, const ObjectPtr<Collider2D>& self,
                          const ObjectPtr<Collider2D>& other, bool removal);
    static void DeliverExit(const Pair& pair, bool removal);
    // Unlimited casts stop where every fixture lies behind them.
    float ClampLength(b2Vec2 origin, b2Vec2 direction, float distance, float radius);

    b2World world_;
    std::vector<std::unique_ptr<BodyRecord2D>> bodies_;
    uint64_t syncedChange_ = ~uint64_t{0};  // Transform::changeCount() at the last full walk
    std::unordered_map<const Transform*, BodyRecord2D*> byOwner_;
    std::vector<Collider2D*> pending_;
    std::map<PairKey, Pair> touching_;
    bool boundsDirty_ = true;
    b2AABB bounds_{};
    bool boundsEmpty_ = true;
};

}  // namespace engine
