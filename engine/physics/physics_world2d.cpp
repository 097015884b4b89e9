// The 2D physics world: bodies and fixtures for the components, transform sync, the step, the
// queries and the trigger pass.
#include "engine/physics/physics_world2d.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/convex_pieces2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shape_queries2d.h"

namespace engine {
namespace {
using ChainState = TransformChain::State;

// Box2D merges polygon points closer than half a linear slop; ours stay a full slop apart so a
// piece never collapses inside b2PolygonShape::Set (which asserts).
constexpr float kWeld = b2_linearSlop;
// A circle whose scaled radius is below this gets no fixture, and its collider is then treated as
// having no area.
constexpr float kMinRadius = 1e-5f;
// Casts this long or longer, infinite ones included, are shortened by ClampLength. The end point
// origin + length * direction has to be finite, and infinity times a zero component would be NaN.
constexpr float kLongCast = 1e6f;

// Takes the heading of the turned right axis in the x-y plane, in radians from -pi to pi. A
// quarter turn about z carries right to (0, 1), and atan2(1, 0) gives pi / 2.
float ZAngle(const Quat& q) {
    Vec3 r = q * Vec3::right();
    return std::atan2(r.y, r.x);
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Unit length as given (the usual case: callers pass normalised directions), else normalised.
Vec2 UnitDirection(Vec2 d) {
    // Comparing the squared length avoids a square root in the usual case. A NaN fails both
    // comparisons and falls through to normalized(), so callers still check the result for finite
    // values and for zero.
    float sq = d.sqrMagnitude();
    if (sq > 0.99999f && sq < 1.00001f) return d;
    return d.normalized();
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// BuildFixtures stores the collider pointer in the user data of the fixtures it creates, which is
// what makes this cast valid.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

bool InMask(int mask, const Collider2D* c) {
    int layer = c->gameObject()->layer();
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enum, which then counts as static.
    return b2_staticBody;
}

// Exact overlap of two fixtures: polygons without Box2D's skin, circles with their radius.
bool FixturesOverlap(const b2Fixture* a, const b2Fixture* b) {
    b2DistanceInput input;
    input.proxyA.Set(a->GetShape(), 0);
    input.proxyB.Set(b->GetShape(), 0);
    // With the skin left on, two polygons that are merely close, within the sum of their skins,
    // would report distance 0 and count as touching.
    if (a->GetShape()->GetType() == b2Shape::e_polygon) input.proxyA.m_radius = 0;
    if (b->GetShape()->GetType() == b2Shape::e_polygon) input.proxyB.m_radius = 0;
    input.transformA = a->GetBody()->GetTransform();
    input.transformB = b->GetBody()->GetTransform();
    input.useRadii = true;
    b2SimplexCache cache;
    // A count of zero tells b2Distance that there is no earlier simplex to start from; without it
    // the call would read an uninitialised cache.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // With useRadii set, b2Distance takes the radii off and clamps at 0, so overlapping shapes
    // give 0. The small tolerance absorbs rounding.
    return output.distance < 10.0f * b2_epsilon;
}

std::string Describe(const Collider2D* c) {
    return std::string(c->TypeName()) + " on '" +
           (c->gameObject() ? c->gameObject()->name : std::string("?")) + "'";
}
}  // namespace

PhysicsWorld2D& PhysicsWorld2D::Get() {
    // Never destroyed: components may unregister from their destructors during static teardown.
    static PhysicsWorld2D* world = new PhysicsWorld2D();
    return *world;
}

// This gravity is a starting value; Step replaces it with Physics2D::gravity before the world
// advances.
PhysicsWorld2D::PhysicsWorld2D() : world_(b2Vec2(0.0f, -9.81f)) {
    // Bodies are moved by their transforms between steps; a sleeping body would miss the
    // trigger and contact updates that follow such a move.
    world_.SetAllowSleeping(false);
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld2D::QueuePending(Collider2D* c) {
    // The flag mirrors membership of the queue, so a collider is queued once however many changes
    // it sees, and no search is needed.
    if (c->pending_) return;
    c->pending_ = true;
    pending_.push_back(c);
}

// Nothing is built here. The collider is marked and queued, and its body and fixtures are made by
// ProcessPending at the next sync, so several changes before then cost one build.
void PhysicsWorld2D::AddCollider(Collider2D* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->shapeDirty_ = true;
    QueuePending(c);
}

// The collider leaves the queue first, so that ProcessPending cannot meet a pointer to a removed
// collider. Its trigger pairs end last: exit handlers then run when its fixtures are already gone.
// With callbacks false the pairs are dropped silently.
void PhysicsWorld2D::RemoveCollider(Collider2D* c, bool callbacks) {
    if (!c->registered_) return;
    if (c->pending_) {
        pending_.erase(std::remove(pending_.begin(), pending_.end(), c), pending_.end());
        c->pending_ = false;
    }
    DetachFixtures(c);
    c->registered_ = false;
    c->relativeChain_.clear();
    EndPairsOf(c, callbacks);
}

void PhysicsWorld2D::ColliderShapeChanged(Collider2D* c) {
    if (!c->registered_) return;
    c->shapeDirty_ = true;
    QueuePending(c);
}

void PhysicsWorld2D::ColliderTriggerChanged(Collider2D* c) {
    // The sensor flag can change in place without a rebuild. A collider that has no fixtures yet
    // picks the flag up in BuildFixtures.
    for (b2Fixture* f : c->fixtures_) f->SetSensor(c->isTrigger_);
}

// Climbs from the collider's own object to the root and takes the first registered body, so a body
// on the same object wins over one on a parent. Unregistered bodies are passed over, which is why
// RemoveRigidbody clears that flag before the colliders look for a new owner.
Rigidbody2D* PhysicsWorld2D::AttachedRigidbody(const Collider2D* c) {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
            if (rb && rb->registered_) return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld2D::AddRigidbody(Rigidbody2D* rb) {
    if (rb->registered_) return;
    // A record without a rigid body is a static holder made for colliders, and the new body may
    // take it over. A refused component stays unregistered, so RemoveRigidbody later returns at
    // once for it.
    if (auto it = byOwner_.find(rb->transform()); it != byOwner_.end() && it->second->rigidbody) {
        Log::Warning("'" + rb->gameObject()->name +
                     "' already has a Rigidbody2D; another one is ignored");
        return;
    }
    rb->registered_ = true;
    BodyRecord2D* rec = RecordFor(rb->transform(), rb);
    rb->body_ = rec->body;
    // RecordFor has applied the body type by now. That order matters, because Box2D ignores a
    // velocity set on a static body. The component keeps its turning speed in degrees, Box2D in
    // radians.
    rec->body->SetLinearVelocity(b2Vec2(rb->velocity_.x, rb->velocity_.y));
    rec->body->SetAngularVelocity(rb->angularVelocity_ * kDeg2Rad);
    // Colliders of the subtree now belong to this body (the nearest rigid body wins).
    for (Collider2D* c : rb->GetComponentsInChildren<Collider2D>(false))
        if (c->registered_) QueuePending(c);
}

void PhysicsWorld2D::RemoveRigidbody(Rigidbody2D* rb) {
    if (!rb->registered_) return;
    rb->registered_ = false;
    BodyRecord2D* rec =
        rb->body_ ? reinterpret_cast<BodyRecord2D*>(rb->body_->GetUserData().pointer) : nullptr;
    if (rb->body_) {
        // The velocities must be read before SetType below, since turning a body static zeroes
        // them. Stored on the component, they are restored if AddRigidbody runs again.
        b2Vec2 v = rb->body_->GetLinearVelocity();
        rb->velocity_ = {v.x, v.y};
        rb->angularVelocity_ = rb->body_->GetAngularVelocity() * kRad2Deg;
    }
    rb->body_ = nullptr;
    if (!rec) return;
    // The record turns into a static holder; colliders find their new body at the next sync.
    // Nothing of the rigid body's object is touched here: this may run from its destructor.
    rec->rigidbody = nullptr;
    rec->appliedType = -1;
    rec->body->SetType(b2_staticBody);
    // While colliders remain, the record survives the call below and is freed when the last of
    // them detaches. With no colliders it is freed right away, so rec must not be used afterwards.
    for (Collider2D* c : rec->colliders) QueuePending(c);
    DestroyRecordIfUnused(rec);
}

// Finds the one record of a transform or creates it. Passing a null rb for an existing record
// leaves its present rigid body in place.
BodyRecord2D* PhysicsWorld2D::RecordFor(Transform* owner, Rigidbody2D* rb) {
    if (auto it = byOwner_.find(owner); it != byOwner_.end()) {
        BodyRecord2D* rec = it->second;
        if (rb && rec->rigidbody != rb) {
            rec->rigidbody = rb;
            // Clearing the applied type makes SyncRigidbodySettings set the type again and, with
            // it, the mass, even when the new component's values match those applied for the
            // previous one.
            rec->appliedType = -1;
            SyncRigidbodySettings(rec);
        }
        return rec;
    }
    auto rec = std::make_unique<BodyRecord2D>();
    rec->owner = owner;
    Vec3 p = owner->position();
    float a = ZAngle(owner->rotation());
    if (!Finite(Vec2(p.x, p.y)) || !Finite(a)) {
        Log::Warning("Physics: '" + owner->gameObject()->name +
                     "' has no finite position; its body starts at the origin");
        p = {};
        a = 0;
    }
    b2BodyDef def;
    // Bodies start out static; a rigid body's real type follows from SyncRigidbodySettings further
    // down.
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = a;
    // The raw pointer stays valid while bodies_ grows or is reordered, because the vector moves
    // the owning pointers and not the records.
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = world_.CreateBody(&def);
    // The record remembers the pose last exchanged with Box2D. UpdatePose compares the transform
    // against it, and WriteBack compares the body against it.
    rec->position = def.position;
    rec->angle = a;
    Vec3 s = owner->lossyScale();
    rec->scale = {s.x, s.y};
    rec->chain.Capture(owner, nullptr);
    rec->index = bodies_.size();
    BodyRecord2D* raw = rec.get();
    bodies_.push_back(std::move(rec));
    byOwner_[owner] = raw;
    if (rb) {
        raw->rigidbody = rb;
        SyncRigidbodySettings(raw);
    }
    boundsDirty_ = true;
    return raw;
}

// A record lives as long as it has a rigid body or at least one collider. Callers must treat rec
// as gone after this call.
void PhysicsWorld2D::DestroyRecordIfUnused(BodyRecord2D* rec) {
    if (rec->rigidbody || !rec->colliders.empty()) return;
    world_.DestroyBody(rec->body);
    auto it = byOwner_.find(rec->owner);
    if (it != byOwner_.end() && it->second == rec) byOwner_.erase(it);
    size_t i = rec->index;
    // The last record fills the gap, which avoids shifting the rest, and its index has to follow.
    // Removing index 1 of 4 moves the record at 3 into slot 1. Loops over bodies_ must therefore
    // not destroy records on the way.
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();  // frees rec
    boundsDirty_ = true;
}

// ---- fixtures --------------------------------------------------------------------------------

void PhysicsWorld2D::ClearFixtures(Collider2D* c) {
    // The collider stays listed in its record, so this alone suits a rebuild on the same body;
    // DetachFixtures is the full separation.
    if (!c->body_) return;
    for (b2Fixture* f : c->fixtures_) c->body_->body->DestroyFixture(f);
    c->fixtures_.clear();
    boundsDirty_ = true;
}

void PhysicsWorld2D::DetachFixtures(Collider2D* c) {
    BodyRecord2D* rec = c->body_;
    if (!rec) return;
    ClearFixtures(c);
    rec->colliders.erase(std::remove(rec->colliders.begin(), rec->colliders.end(), c),
                         rec->colliders.end());
    // A non-empty chain is the sign that this collider was counted as a child, so the count is
    // adjusted before the chain is cleared. Sync depends on the two agreeing.
    if (!c->relativeChain_.empty()) --rec->childColliders;
    c->relativeChain_.clear();
    c->body_ = nullptr;
    // The remaining shapes have a different centre and inertia, so the mass is spread again. This
    // has to come before the next call, which may free rec.
    if (rec->rigidbody) ApplyMass(rec);
    DestroyRecordIfUnused(rec);
}

void PhysicsWorld2D::BuildFixtures(Collider2D* c, BodyRecord2D* rec) {
    Transform* t = c->transform();
    const b2Transform& xf = rec->body->GetTransform();
    // Points go from the collider's space to the world and from there into the body's space. Child
    // offset, rotation and scale are thus baked into the fixture, and a change of any of them
    // calls for a rebuild.
    auto toBody = [&](Vec2 q) {
        Vec3 w = t->TransformPoint(Vec3(q.x, q.y, 0));
        return b2MulT(xf, b2Vec2(w.x, w.y));
    };
    b2FixtureDef def;
    // The density only sets the proportions between shapes; ApplyMass then scales the total to the
    // authored mass.
    def.density = 1;
    def.friction = 0.4f;
    def.isSensor = c->isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    ColliderShape2D shape = c->LocalShape();
    if (shape.kind == ColliderShape2D::Kind::Circle) {
        Vec3 s = t->lossyScale();
        // A circle cannot become an ellipse, so the larger axis scale counts. Radius 0.5 at scale
        // (2, -3) gives 1.5.
        float r = shape.radius * std::max(std::fabs(s.x), std::fabs(s.y));
        b2Vec2 centre = toBody(shape.center);
        if (Finite(r) && r >= kMinRadius && centre.IsValid()) {
            b2CircleShape circle;
            circle.m_p = centre;
            circle.m_radius = r;
            def.shape = &circle;
            c->fixtures_.push_back(rec->body->CreateFixture(&def));
        }
    } else {
        std::vector<Vec2> outline;
        outline.reserve(shape.points.size());
        for (Vec2 q : shape.points) {
            b2Vec2 b = toBody(q);
            outline.push_back({b.x, b.y});
        }
        // A Box2D polygon must be convex and has a vertex limit, so an outline may become several
        // fixtures. All of them point to the same collider, and the queries have to treat them as
        // one whole.
        for (const auto& piece : ConvexPieces(outline, b2_maxPolygonVertices, kWeld)) {
            b2Vec2 v[b2_maxPolygonVertices];
            for (size_t i = 0; i < piece.size(); ++i) v[i].Set(piece[i].x, piece[i].y);
            b2PolygonShape poly;
            poly.Set(v, static_cast<int32>(piece.size()));
            def.shape = &poly;
            c->fixtures_.push_back(rec->body->CreateFixture(&def));
        }
    }
    if (!c->fixtures_.empty()) {
        // Once the collider has area again the warning is re-armed, so a later collapse is
        // reported anew.
        c->warnedNoArea_ = false;
    } else if (!c->warnedNoArea_) {
        c->warnedNoArea_ = true;  // a scale animated through 0 would repeat it every frame
        Log::Warning(Describe(c) + " has no area and is ignored by physics");
    }
    boundsDirty_ = true;
}

void PhysicsWorld2D::ApplyMass(BodyRecord2D* rec) {
    Rigidbody2D* rb = rec->rigidbody;
    if (!rb || rec->body->GetType() != b2_dynamicBody) return;
    // Unity-style mass: the authored value, spread over the shapes as density would spread it.
    rec->body->ResetMassData();
    b2MassData md;
    rec->body->GetMassData(&md);
    // A mass that is zero, negative or NaN counts as 1.
    float mass = rb->mass > 0 ? rb->mass : 1.0f;
    if (md.mass > 0) {
        // Inertia grows in proportion to mass. If the shapes weigh 4 with inertia 2 and the
        // authored mass is 10, the inertia becomes 2 * 10 / 4 = 5.
        md.I *= mass / md.mass;
    } else {
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = mass;
    rec->body->SetMassData(&md);
    // The authored value is stored, not the substitute of 1. Otherwise a mass of 0 would look
    // changed at every step.
    rec->appliedMass = rb->mass;
}

// The component's settings are plain fields, so changes are found by comparing them with the
// values last applied. The raw value is remembered even when a clamped one goes to Box2D: drag -1
// is applied as 0 and stored as -1.
void PhysicsWorld2D::SyncRigidbodySettings(BodyRecord2D* rec) {
    Rigidbody2D* rb = rec->rigidbody;
    b2Body* body = rec->body;
    bool massDirty = false;
    int type = static_cast<int>(rb->bodyType);
    if (type != rec->appliedType) {
        body->SetType(ToBox2D(rb->bodyType));
        rec->appliedType = type;
        // Box2D recomputes the mass from the shapes when the type changes, which would discard the
        // authored mass unless it is applied again.
        massDirty = true;
    }
    if (rb->gravityScale != rec->appliedGravityScale) {
        body->SetGravityScale(Finite(rb->gravityScale) ? rb->gravityScale : 0.0f);
        rec->appliedGravityScale = rb->gravityScale;
    }
    if (rb->drag != rec->appliedDrag) {
        body->SetLinearDamping(Finite(rb->drag) ? std::max(0.0f, rb->drag) : 0.0f);
        rec->appliedDrag = rb->drag;
    }
    if (rb->angularDrag != rec->appliedAngularDrag) {
        body->SetAngularDamping(Finite(rb->angularDrag) ? std::max(0.0f, rb->angularDrag) : 0.0f);
        rec->appliedAngularDrag = rb->angularDrag;
    }
    if (rb->freezeRotation != rec->appliedFreezeRotation) {
        body->SetFixedRotation(rb->freezeRotation);
        rec->appliedFreezeRotation = rb->freezeRotation;
        // SetFixedRotation also resets the mass data, so the authored mass has to be put back.
        massDirty = true;
    }
    if (rb->mass != rec->appliedMass) massDirty = true;
    if (massDirty) ApplyMass(rec);
}

// ---- sync ------------------------------------------------------------------------------------

void PhysicsWorld2D::Attach(Collider2D* c) {
    Rigidbody2D* rb = AttachedRigidbody(c);
    Transform* owner = rb ? rb->transform() : c->transform();
    BodyRecord2D* rec = RecordFor(owner, rb);
    ChainState state = rec->chain.Compare(owner, nullptr);
    // The body's pose must be current before BuildFixtures, which converts the points into the
    // body's space.
    if (state != ChainState::Same) UpdatePose(rec, state == ChainState::Restructured);
    if (c->body_ == rec) {
        // A collider that was queued but has kept both its body and its shape needs no work.
        if (!c->shapeDirty_) return;
        ClearFixtures(c);
    } else {
        // This may free the old record. The new one was fetched before and is a different record,
        // so it is unaffected.
        DetachFixtures(c);
        c->body_ = rec;
        rec->colliders.push_back(c);
    }
    BuildFixtures(c, rec);
    c->shapeDirty_ = false;
    // Takes the collider out of the child count before its chain is captured again and counted
    // afresh. After DetachFixtures the chain is already empty, so nothing is subtracted twice.
    if (!c->relativeChain_.empty()) --rec->childColliders;
    c->relativeChain_.Capture(c->transform(), owner);
    if (!c->relativeChain_.empty()) ++rec->childColliders;
    if (rec->rigidbody) ApplyMass(rec);
}

void PhysicsWorld2D::ProcessPending() {
    // Indexing is needed because Attach can queue more colliders through UpdatePose, and growing
    // the vector would invalidate iterators. Colliders added that way are handled in this same
    // loop.
    for (size_t i = 0; i < pending_.size(); ++i) {
        Collider2D* c = pending_[i];
        if (c->registered_) Attach(c);
        // The flag is cleared after Attach, so a collider cannot queue itself again while it is
        // being attached.
        c->pending_ = false;
    }
    pending_.clear();
}

void PhysicsWorld2D::UpdatePose(BodyRecord2D* rec, bool restructured) {
    Transform* owner = rec->owner;
    rec->chain.Capture(owner, nullptr);
    Vec3 p = owner->position();
    float a = ZAngle(owner->rotation());
    b2Vec2 pos(p.x, p.y);
    // With a position or angle that is not finite, the body keeps its last good pose.
    if (pos.IsValid() && Finite(a)) {
        if (pos != rec->position || a != rec->angle) {
            rec->body->SetTransform(pos, a);
            rec->position = pos;
            rec->angle = a;
            boundsDirty_ = true;
        }
    }
    Vec3 s = owner->lossyScale();
    if (Vec2(s.x, s.y) != rec->scale) {
        rec->scale = {s.x, s.y};
        // Scale is baked into the fixtures and a Box2D transform has none, so each collider of the
        // record must be rebuilt.
        for (Collider2D* c : rec->colliders) c->shapeDirty_ = true;
        restructured = true;
    }
    // A new parent may put the colliders under another rigid body (or take them out of one).
    if (restructured)
        for (Collider2D* c : rec->colliders) QueuePending(c);
}

void PhysicsWorld2D::Sync(bool forStep) {
    // New and changed colliders go first, so that the early return below cannot leave them out of
    // a query.
    if (!pending_.empty()) ProcessPending();
    const uint64_t changes = Transform::changeCount();
    // A query can stop here when no transform has changed since the last sync. A step goes on,
    // because rigid body settings such as drag or mass may have changed without touching a
    // transform.
    if (!forStep && changes == syncedChange_) return;
    syncedChange_ = changes;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord2D* rec = bodies_[i].get();
        ChainState state = rec->chain.Compare(rec->owner, nullptr);
        if (state != ChainState::Same) UpdatePose(rec, state == ChainState::Restructured);
        // The loop ends as soon as all counted children have been seen, so colliders on the owner
        // itself cost little. It relies on childColliders equalling the number of non-empty
        // chains; a count too high would run past the end of the list.
        for (int left = rec->childColliders, k = 0; left > 0; ++k) {
            Collider2D* c = rec->colliders[static_cast<size_t>(k)];
            if (c->relativeChain_.empty()) continue;  // sits on the owner itself
            --left;
            if (c->relativeChain_.Compare(c->transform(), rec->owner) != ChainState::Same) {
                c->shapeDirty_ = true;
                // The collider is queued rather than attached here, because attaching may create,
                // free or reorder records while bodies_ is being walked.
                QueuePending(c);
            }
        }
        if (forStep && rec->rigidbody) SyncRigidbodySettings(rec);
    }
    if (!pending_.empty()) ProcessPending();
}

// ---- step ------------------------------------------------------------------------------------

void PhysicsWorld2D::Step(float dt) {
    // The negated test refuses a NaN step as well as zero and negative ones.
    if (!(dt > 0)) return;
    Sync();
    Vec2 g = Physics2D::gravity;
    world_.SetGravity(Finite(g) ? b2Vec2(g.x, g.y) : b2Vec2(0, 0));
    // 8 velocity iterations and 3 position iterations. The transforms are written back before the
    // trigger pass, so handlers see the poses of this step.
    world_.Step(dt, 8, 3);
    WriteBack();
    UpdateTriggers();
}

void PhysicsWorld2D::WriteBack() {
    for (auto& r : bodies_) {
        BodyRecord2D* rec = r.get();
        if (!rec->rigidbody || rec->body->GetType() == b2_staticBody) continue;
        b2Vec2 p = rec->body->GetPosition();
        float a = rec->body->GetAngle();
        // A body that did not move leaves its transform untouched.
        if (p == rec->position && a == rec->angle) continue;
        Transform* t = rec->owner;
        Vec3 current = t->position();
        t->SetPosition(Vec3(p.x, p.y, current.z));
        // Only the turn since the last exchanged pose is added, about the world z axis, so a tilt
        // about other axes survives. Going from 0.5 to 0.7 radians turns the transform by about
        // 11.5 degrees.
        if (a != rec->angle)
            t->SetRotation(Quat::AngleAxis((a - rec->angle) * kRad2Deg, Vec3::forward()) *
                           t->rotation());
        rec->position = p;
        rec->angle = a;
        // Captured again so that the next sync does not mistake this write for a move made from
        // outside.
        rec->chain.Capture(t, nullptr);
        boundsDirty_ = true;
    }
}

// ---- triggers --------------------------------------------------------------------------------

void PhysicsWorld2D::UpdateTriggers() {
    // A trigger contact needs a trigger on one side and a (dynamic or kinematic) rigid body on
    // one side, as in the engines this one follows; Box2D's own contacts would drop the
    // kinematic-against-static case, so overlaps are tested here.
    std::map<PairKey, Pair> current;
    struct Query : b2QueryCallback {
        const b2Fixture* fixture;
        Collider2D* self;
        std::map<PairKey, Pair>* out;
        bool ReportFixture(b2Fixture* other) override {
            // Returning true keeps the query going. Colliders on one body do not trigger each
            // other, and a pair without a sensor is no trigger pair.
            if (other->GetBody() == fixture->GetBody()) return true;
            if (!fixture->IsSensor() && !other->IsSensor()) return true;
            Collider2D* c = ColliderOf(other);
            if (c == self || !FixturesOverlap(fixture, other)) return true;
            uint64_t a = self->GetInstanceID(), b = c->GetInstanceID();
            // Putting the lower id first gives a pair one key whichever side finds it: ids 7 and 3
            // both ways give {3, 7}. Several touching pieces of one collider also fall together
            // into a single entry.
            PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
            if (!out->count(key)) out->emplace(key, a < b ? Pair{self, c} : Pair{c, self});
            return true;
        }
    };
    for (auto& r : bodies_) {
        BodyRecord2D* rec = r.get();
        // The search starts from moving rigid bodies; static ones are still found as the other
        // side.
        if (!rec->rigidbody || rec->body->GetType() == b2_staticBody) continue;
        for (Collider2D* c : rec->colliders) {
            for (b2Fixture* f : c->fixtures_) {
                Query q;
                q.fixture = f;
                q.self = c;
                q.out = &current;
                // The broad-phase box is slightly larger than the shape, so this yields candidates
                // and FixturesOverlap decides.
                world_.QueryAABB(&q, f->GetAABB(0));
            }
        }
    }
    std::vector<Pair> exits;
    for (auto& [key, pair] : touching_)
        if (!current.count(key)) exits.push_back(pair);
    std::vector<PairKey> enters;
    for (auto& [key, pair] : current) {
        // A pair that was already touching keeps its record of which sides have heard the enter,
        // so that callback is not repeated at every step.
        if (auto it = touching_.find(key); it != touching_.end()) {
            pair.enteredA = it->second.enteredA;
            pair.enteredB = it->second.enteredB;
        }
        if (!pair.enteredA || !pair.enteredB) enters.push_back(key);
    }
    // The new state is in place before any handler runs. A handler that disables a collider then
    // reaches the current pairs through EndPairsOf.
    touching_ = std::move(current);
    for (const Pair& p : exits) DeliverExit(p, false);
    // Callbacks may end contacts (by disabling or destroying colliders): look the pair up again
    // before each side hears of it.
    for (const PairKey& key : enters) {
        for (int side = 0; side < 2; ++side) {
            auto it = touching_.find(key);
            if (it == touching_.end()) break;
            Pair& p = it->second;
            bool& entered = side == 0 ? p.enteredA : p.enteredB;
            if (entered) continue;
            // Set before the call, because the handler may erase the pair and leave this reference
            // dangling. It also lets an exit caused by the handler see that this side has heard
            // the enter.
            entered = true;
            // These are copies for the same reason: the pair they come from may vanish while the
            // handlers run.
            ObjectPtr<Collider2D> self = side == 0 ? p.a : p.b, other = side == 0 ? p.b : p.a;
            DeliverTo(true, self, other, false);
        }
    }
}

void PhysicsWorld2D::EndPairsOf(Collider2D* c, bool callbacks) {
    uint64_t id = c->GetInstanceID();
    // Pairs are moved out of the map before any exit is delivered, since a handler may change
    // touching_ and invalidate the iterator.
    std::vector<Pair> ended;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->first.first == id || it->first.second == id) {
            ended.push_back(it->second);
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    if (callbacks)
        for (const Pair& p : ended) DeliverExit(p, true);
}

void PhysicsWorld2D::DeliverExit(const Pair& pair, bool removal) {
    // A side hears an exit only if it was sent the matching enter.
    if (pair.enteredA) DeliverTo(false, pair.a, pair.b, removal);
    if (pair.enteredB) DeliverTo(false, pair.b, pair.a, removal);
}

void PhysicsWorld2D::DeliverTo(bool enter, const ObjectPtr<Collider2D>& self,
                               const ObjectPtr<Collider2D>& other, bool removal) {
    Collider2D* s = self.get();
    if (!s || !other) return;
    GameObject* go = s->gameObject();
    // Inactive objects hear nothing. When the pair ends because a collider is removed, an object
    // already marked for destruction is left out too.
    if (!go || !go->activeInHierarchy() || (removal && go->destroyRequested())) return;
    // Every Behaviour of the object hears it, enabled or not; handlers may add or remove
    // components, so walk a snapshot.
    std::vector<ObjectPtr<Behaviour>> targets;
    for (auto& comp : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) targets.emplace_back(b);
    for (auto& ptr : targets) {
        Behaviour* b = ptr.get();
        Collider2D* o = other.get();
        // Checked for every target, because an earlier handler may have destroyed this behaviour
        // or the other collider.
        if (!b || !o) continue;
        // A handler that throws a standard exception is logged, and the remaining ones still get
        // their call.
        try {
            if (enter)
                b->OnTriggerEnter2D(o);
            else
                b->OnTriggerExit2D(o);
        } catch (const std::exception& e) {
            Log::Error(std::string(enter ? "OnTriggerEnter2D" : "OnTriggerExit2D") + " of " +
                       b->TypeName() + " on '" + go->name + "' failed: " + e.what());
        }
    }
}

// ---- queries ---------------------------------------------------------------------------------

float PhysicsWorld2D::ClampLength(b2Vec2 o, b2Vec2 d, float distance, float radius) {
    if (distance < kLongCast) return distance;
    // The box around all fixtures is cached and rebuilt only after a fixture, record or pose
    // change has set the dirty flag.
    if (boundsDirty_) {
        boundsDirty_ = false;
        boundsEmpty_ = true;
        for (auto& r : bodies_)
            for (Collider2D* c : r->colliders)
                for (b2Fixture* f : c->fixtures_) {
                    const b2AABB& box = f->GetAABB(0);
                    if (boundsEmpty_)
                        bounds_ = box;
                    else
                        bounds_.Combine(box);
                    boundsEmpty_ = false;
                }
    }
    // Length 0 makes the calling cast return an empty hit.
    if (boundsEmpty_) return 0;
    // Past the far side of the box around every fixture nothing more can be hit.
    float margin = radius + 1.0f;
    float lo[2] = {bounds_.lowerBound.x - margin, bounds_.lowerBound.y - margin};
    float hi[2] = {bounds_.upperBound.x + margin, bounds_.upperBound.y + margin};
    float oo[2] = {o.x, o.y}, dd[2] = {d.x, d.y};
    float far = distance;
    for (int i = 0; i < 2; ++i) {
        if (dd[i] != 0) {
            float t1 = (lo[i] - oo[i]) / dd[i], t2 = (hi[i] - oo[i]) / dd[i];
            // The larger of the two crossings is where the ray leaves the band on this axis, and
            // the nearest exit limits the cast. From x = 0 along +x with bounds ending at 10 and
            // margin 1, the cast is cut to 11.
            far = std::min(far, std::max(t1, t2));
        } else if (oo[i] < lo[i] || oo[i] > hi[i]) {
            // The ray runs parallel to this band and outside it, so it can never enter.
            return 0;
        }
    }
    // When everything lies behind the origin the exit is negative and becomes 0.
    return std::max(0.0f, far);
}

RaycastHit2D PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    // The rope casts many short rays a step: the fixed cost before Box2D is kept to tests that
    // usually fall through (nothing to sync, a short ray).
    RaycastHit2D hit;
    Vec2 dir = UnitDirection(direction);
    if (!Finite(origin) || !Finite(dir) || dir == Vec2::zero() || !(distance > 0)) return hit;
    if (Physics2D::autoSyncTransforms && (!pending_.empty() || Transform::changeCount() != syncedChange_))
        Sync(false);
    b2Vec2 o(origin.x, origin.y), d(dir.x, dir.y);
    float length = distance < kLongCast ? distance : ClampLength(o, d, distance, 0);
    if (!(length > 0)) return hit;

    // Walks Box2D's broad-phase tree directly (what b2World::RayCast does inside), without its
    // extra wrapper and a virtual call per fixture.
    struct Walker {
        const b2BroadPhase* broadPhase;
        int mask;
        bool hitTriggers;
        b2Vec2 origin;
        PhysicsWorld2D* physics;
        Collider2D* best = nullptr;
        // Fractions do not exceed 1, so 2 stands for no hit yet.
        float bestFraction = 2;
        b2Vec2 point, normal;
        // The returned value is the new maximum fraction of the tree walk. Returning the input's
        // maximum goes on unchanged, while a hit's fraction cuts off everything farther away.
        float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* f = proxy->fixture;
            // Missed, or filtered out: the ray goes on unchanged. The shape test comes first: its
            // data is at hand, the collider's layer is two loads away.
            b2RayCastOutput out;
            if (!f->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
            Collider2D* c = ColliderOf(f);
            if ((!hitTriggers && f->IsSensor()) || !InMask(mask, c)) return input.maxFraction;
            float fraction = out.fraction;
            // One fixture starts-inside itself; a collider cut into pieces is checked as a whole.
            if (c->fixtures_.size() > 1 && physics->ColliderContains(c, Vec2(origin.x, origin.y)))
                return input.maxFraction;
            // At equal distance the lower instance id stays, so the result does not depend on the
            // order of the tree.
            if (best && fraction == bestFraction && c->GetInstanceID() > best->GetInstanceID())
                return fraction;
            if (best && fraction > bestFraction) return bestFraction;
            best = c;
            bestFraction = fraction;
            point = (1.0f - fraction) * input.p1 + fraction * input.p2;
            normal = out.normal;
            return fraction;
        }
    } cb;
    cb.broadPhase = &world_.GetContactManager().m_broadPhase;
    cb.mask = layerMask;
    cb.hitTriggers = Physics2D::queriesHitTriggers;
    cb.origin = o;
    cb.physics = this;
    b2RayCastInput input;
    input.p1 = o;
    // Fraction 1 is the end of the shortened ray, so the distance is fraction times length: 0.25
    // of 20 is 5.
    input.p2 = o + length * d;
    input.maxFraction = 1.0f;
    cb.broadPhase->RayCast(&cb, input);
    if (!cb.best) return hit;
    hit.collider = cb.best;
    hit.point = {cb.point.x, cb.point.y};
    hit.normal = {cb.normal.x, cb.normal.y};
    hit.distance = cb.bestFraction * length;
    // Measured against the distance the caller asked for and not the shortened length; an infinite
    // cast reports 0.
    hit.fraction = std::isfinite(distance) ? hit.distance / distance : 0.0f;
    hit.centroid = hit.point;
    return hit;
}

RaycastHit2D PhysicsWorld2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                        int layerMask) {
    RaycastHit2D hit;
    Vec2 dir = UnitDirection(direction);
    if (!Finite(origin) || !Finite(dir) || !Finite(radius) || dir == Vec2::zero() ||
        !(distance > 0))
        return hit;
    radius = std::max(0.0f, radius);
    if (Physics2D::autoSyncTransforms) Sync(false);
    b2Vec2 o(origin.x, origin.y), d(dir.x, dir.y);
    float length = ClampLength(o, d, distance, radius);
    if (!(length > 0)) return hit;

    struct Callback : b2QueryCallback {
        int mask;
        bool hitTriggers;
        b2Vec2 origin, direction;
        float radius;
        float bestT;
        Collider2D* best = nullptr;
        // Remembering the rejected collider spares its other pieces the same test when they are
        // reported one after another.
        Collider2D* rejected = nullptr;  // last collider found overlapping the start
        b2Vec2 point, normal;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if ((!hitTriggers && f->IsSensor()) || c == rejected || !InMask(mask, c)) return true;
            if (c->fixtures_.size() > 1) {
                for (b2Fixture* piece : c->fixtures_) {
                    b2Vec2 local = b2MulT(piece->GetBody()->GetTransform(), origin);
                    // A start overlapping any one piece rules out the whole collider; otherwise
                    // the sweep could hit another piece of it from within.
                    if (shape2d::SurfaceDistance(*piece->GetShape(), local) < radius) {
                        rejected = c;
                        return true;
                    }
                }
            }
            const b2Transform& xf = f->GetBody()->GetTransform();
            shape2d::CastResult r;
            // The sweep runs in the body's space: the origin takes the full inverse transform, the
            // direction just the rotation. Body transforms have no scale, so t is still a world
            // distance.
            if (!shape2d::CircleCast(*f->GetShape(), b2MulT(xf, origin), b2MulT(xf.q, direction),
                                     radius, bestT, r))
                return true;
            if (best &&
                (r.t > bestT || (r.t == bestT && c->GetInstanceID() > best->GetInstanceID())))
                return true;
            best = c;
            // The best distance starts at the full length and shrinks with each better hit, which
            // shortens the later shape tests.
            bestT = r.t;
            point = b2Mul(xf, r.point);
            normal = b2Mul(xf.q, r.normal);
            return true;
        }
    } cb;
    cb.mask = layerMask;
    cb.hitTriggers = Physics2D::queriesHitTriggers;
    cb.origin = o;
    cb.direction = d;
    cb.radius = radius;
    cb.bestT = length;
    b2Vec2 end = o + length * d;
    b2AABB box;
    // The box covers the whole sweep. From (0, 0) to (10, 0) with radius 1 it spans (-1, -1) to
    // (11, 1).
    box.lowerBound.Set(std::min(o.x, end.x) - radius, std::min(o.y, end.y) - radius);
    box.upperBound.Set(std::max(o.x, end.x) + radius, std::max(o.y, end.y) + radius);
    world_.QueryAABB(&cb, box);
    if (!cb.best) return hit;
    hit.collider = cb.best;
    hit.point = {cb.point.x, cb.point.y};
    hit.normal = {cb.normal.x, cb.normal.y};
    hit.distance = cb.bestT;
    hit.fraction = std::isfinite(distance) ? hit.distance / distance : 0.0f;
    // This is the circle's centre at the moment of contact, while hit.point comes from the contact
    // itself.
    hit.centroid = origin + dir * cb.bestT;
    return hit;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircleAll(Vec2 point, float radius, int layerMask,
                                                          bool hitTriggers) {
    std::vector<Collider2D*> out;
    if (!Finite(point) || !Finite(radius)) return out;
    radius = std::max(0.0f, radius);
    if (Physics2D::autoSyncTransforms) Sync(false);
    struct Entry {
        Collider2D* collider;
        float distance;
        float centre;
    };
    struct Callback : b2QueryCallback {
        int mask;
        bool hitTriggers;
        b2Vec2 point;
        float radius;
        std::vector<Entry> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if ((!hitTriggers && f->IsSensor()) || !InMask(mask, c)) return true;
            float d = shape2d::SurfaceDistance(*f->GetShape(),
                                               b2MulT(f->GetBody()->GetTransform(), point));
            // The negated comparison drops a NaN distance as well.
            if (!(d <= radius)) return true;
            if (c->fixtures_.size() > 1) {
                for (Entry& e : found)
                    if (e.collider == c) {
                        // Pieces of one collider share a single entry that keeps the smallest
                        // distance. Colliders with one fixture skip this search.
                        e.distance = std::min(e.distance, d);
                        return true;
                    }
            }
            found.push_back({c, d, 0});
            return true;
        }
    } cb;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.point.Set(point.x, point.y);
    cb.radius = radius;
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    world_.QueryAABB(&cb, box);
    // Centre distances serve only to break ties, so they are worked out after the query and just
    // for the colliders found.
    for (Entry& e : cb.found) e.centre = Vec2::Distance(point, e.collider->worldCenter());
    std::sort(cb.found.begin(), cb.found.end(), [](const Entry& a, const Entry& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.centre != b.centre) return a.centre < b.centre;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    out.reserve(cb.found.size());
    for (const Entry& e : cb.found) out.push_back(e.collider);
    return out;
}

// Checks every piece, so a collider cut into several is judged as a whole. Raycast uses it to skip
// colliders that contain the ray's origin.
bool PhysicsWorld2D::ColliderContains(const Collider2D* c, Vec2 point) const {
    b2Vec2 p(point.x, point.y);
    for (const b2Fixture* f : c->fixtures_)
        if (f->TestPoint(p)) return true;
    return false;
}

}  // namespace engine
