// Physics2D: the queries of the 2D world and its global settings.
//
// Every query first brings Box2D up to date with the transforms (only bodies whose transform
// changed are moved). Layer masks test bit (1 << layer) of each collider's object. A cast that
// starts inside a collider does not report that collider.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit2d.h"

namespace engine {

class Collider2D;

class Physics2D {
  public:
    static constexpr int kAllLayers = ~0;
    static constexpr int kIgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    // The closest collider along the ray; ties go to the lower instance id.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                int layerMask = kAllLayers);
    // Sweeps a circle; the first collider the circle touches. Colliders the circle overlaps at
    // the origin are not reported.
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction,
                                   float distance = INFINITY, int layerMask = kAllLayers);
    // The first collider in OverlapCircleAll's order, or null.
    static Collider2D* OverlapCircle(Vec2 point, float radius, int layerMask = kAllLayers);
    // Every collider touching the circle, nearest first: by the distance from `point` to the
    // collider's surface (0 when inside), then by the distance to the shape's centre, then by
    // instance id (oldest first).
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                     int layerMask = kAllLayers);
    // The first collider containing the point, in OverlapCircleAll's order, or null.
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);

    // Moves Box2D's bodies to where their transforms are now. Queries and steps do this on
    // their own while autoSyncTransforms is set.
    static void SyncTransforms();

    static inline Vec2 gravity{0, -9.81f};
    // Whether queries (and pointer routing) see trigger colliders.
    static inline bool queriesHitTriggers = true;
    // Whether every query syncs transforms first. Off, queries see the poses of the last step
    // or the last SyncTransforms() call.
    static inline bool autoSyncTransforms = true;
};

}  // namespace engine
