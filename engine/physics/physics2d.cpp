// Physics2D: the static query entry points over the one 2D world.
#include "engine/physics/physics2d.h"

#include "engine/physics/physics_world2d.h"

namespace engine {

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return PhysicsWorld2D::Get().Raycast(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                   int layerMask) {
    return PhysicsWorld2D::Get().CircleCast(origin, radius, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, int layerMask) {
    // The full list is gathered and sorted even though one entry is wanted, which keeps the answer
    // equal to the first of OverlapCircleAll.
    auto all = OverlapCircleAll(point, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, int layerMask) {
    // The trigger setting is read here at call time and passed on as an argument.
    return PhysicsWorld2D::Get().OverlapCircleAll(point, radius, layerMask, queriesHitTriggers);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    // A circle of radius 0 keeps just the colliders whose surface distance to the point is 0.
    return PhysicsWorld2D::Get().OverlapCircleAll(point, 0.0f, layerMask, queriesHitTriggers);
}

void Physics2D::SyncTransforms() {
    // This works with autoSyncTransforms off too, because the queries test that flag and Sync
    // itself does not.
    PhysicsWorld2D::Get().Sync();
}

}  // namespace engine
