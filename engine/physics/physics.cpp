// 3D ray queries: a slab test along the three axes of each turned and scaled box.
#include "engine/physics/physics.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world3d.h"

namespace engine {
namespace {
// The list holds plain pointers in registration order. Add, Remove, boxes() and RaycastAll share
// this one vector, so adding or removing a box during a walk over it would invalidate the walk.
std::vector<BoxCollider*>& Boxes() {
    // Never destroyed: boxes unregister from their destructors during static teardown.
    static auto* boxes = new std::vector<BoxCollider*>();
    return *boxes;
}

// The range check comes before the shift, since shifting a 32-bit value by a negative amount or by
// 32 and more is undefined. Mask 5 has bits 0 and 2 set, so layer 2 passes (5 >> 2 is 1) and layer
// 1 does not.
bool InMask(int mask, const GameObject* go) {
    int layer = go->layer();
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

// The entry distance of the ray into the box, or false when it misses or starts inside.
bool SlabTest(const BoxCollider& box, Vec3 origin, Vec3 dir, double maxDistance, double& tEnter,
              Vec3& normal) {
    const Transform* t = box.transform();
    Quat rotation = t->rotation();
    Vec3 scale = t->lossyScale();
    Vec3 centre = t->TransformPoint(box.center);
    const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(),
                          rotation * Vec3::forward()};
    // A mirrored box has a negative scale; the absolute value keeps the near face before the far
    // one. Size 2 at scale -3 gives a half extent of 3.
    const double half[3] = {0.5 * std::fabs(static_cast<double>(box.size.x) * scale.x),
                            0.5 * std::fabs(static_cast<double>(box.size.y) * scale.y),
                            0.5 * std::fabs(static_cast<double>(box.size.z) * scale.z)};
    // The ray is inside every slab seen so far between tMin and tMax. Each axis can only narrow
    // that range, and the box is missed once it is empty.
    double tMin = -std::numeric_limits<double>::infinity();
    double tMax = std::numeric_limits<double>::infinity();
    int enterAxis = -1;
    double enterSign = 0;
    Vec3 toCentre = centre - origin;
    for (int i = 0; i < 3; ++i) {
        double e =
            Vec3::Dot(axes[i], toCentre);  // centre's coordinate along the axis, from the origin
        double f = Vec3::Dot(axes[i], dir);
        if (std::fabs(f) < 1e-12) {
            if (std::fabs(e) > half[i]) return false;  // parallel and outside this slab
            continue;
        }
        // The direction is unit length, so these are world distances to the two faces. With e = 5,
        // half = 1 and f = 1 they are 4 and 6; with e = -5 and f = -1 they come out as 6 and 4 and
        // are swapped.
        double t1 = (e - half[i]) / f, t2 = (e + half[i]) / f;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tMin) {
            tMin = t1;
            enterAxis = i;
            // The normal faces against the ray: a ray going up the axis enters through the lower
            // face, hence -1.
            enterSign = f > 0 ? -1 : 1;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // A negative tMin means that the origin is inside the box or already past it.
    if (enterAxis < 0 || tMin < 0 || tMin > maxDistance) return false;
    tEnter = tMin;
    normal = axes[enterAxis] * static_cast<float>(enterSign);
    return true;
}
}  // namespace

void PhysicsWorld3D::Add(BoxCollider* box) {
    auto& list = Boxes();
    if (std::find(list.begin(), list.end(), box) == list.end()) list.push_back(box);
}

void PhysicsWorld3D::Remove(BoxCollider* box) {
    auto& list = Boxes();
    list.erase(std::remove(list.begin(), list.end(), box), list.end());
}

const std::vector<BoxCollider*>& PhysicsWorld3D::boxes() {
    return Boxes();
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> hits;
    Vec3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN maxDistance is refused along with negative
    // ones.
    if (dir == Vec3::zero() || !(maxDistance >= 0)) return hits;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return hits;
    for (BoxCollider* box : Boxes()) {
        if (!box->isActiveAndEnabled() || !InMask(layerMask, box->gameObject())) continue;
        double t;
        Vec3 normal;
        if (!SlabTest(*box, origin, dir, maxDistance, t, normal)) continue;
        RaycastHit h;
        h.collider = box;
        h.distance = static_cast<float>(t);
        h.point = origin + dir * h.distance;
        h.normal = normal;
        hits.push_back(h);
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return hits;
}

}  // namespace engine
