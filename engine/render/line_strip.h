// LineStrip: turns a polyline into triangles — a strip with mitred joins (bevelled past the mitre
// limit) and round caps. Pure geometry, shared by LineRenderer and tests.
#pragma once

#include <vector>

#include "engine/render/render_device.h"

namespace engine {

struct LinePoint {
    Vec2 position;   // pixels
    float width;     // full width, pixels
    Color32 color;
    float u;         // texture coordinate along the line
};

struct LineStripOptions {
    int capSegments = 6;       // triangles in each round cap (0 = square-ended butt caps)
    float mitreLimit = 4.0f;   // longest mitre as a multiple of the half width; longer ones bevel
};

class LineStrip {
public:
    // Appends triangles for `points` to `vertices`/`indices`. Points closer than a hair to the
    // previous one are skipped; fewer than two distinct points draws nothing. v runs 0 on the
    // left edge (looking along the line) to 1 on the right.
    static void Build(const std::vector<LinePoint>& points, const LineStripOptions& options,
                      std::vector<Vertex>& vertices, std::vector<int>& indices);
};

}  // namespace engine
