// Splits a polygon outline into convex pieces Box2D can take: a convex outline of up to
// `maxVertices` points stays whole, a larger convex one is fanned, a concave one is cut into
// triangles by ear clipping. Points closer than `weld` are merged; pieces without area dropped.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Every piece is counter-clockwise, convex and has at least 3 points at least `weld` apart.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, int maxVertices,
                                            float weld);

}  // namespace engine
