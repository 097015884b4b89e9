// Polyline to triangles: two vertices per point offset along the mitre, a bevel where the mitre
// would be too long, and fans for round caps that carry the texture on past the ends.
#include "engine/render/line_strip.h"

#include <cmath>

namespace engine {
namespace {

Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

}  // namespace

void LineStrip::Build(const std::vector<LinePoint>& input, const LineStripOptions& options,
                      std::vector<Vertex>& vertices, std::vector<int>& indices) {
    // Drop repeated points: they have no direction.
    thread_local std::vector<LinePoint> pts;
    pts.clear();
    for (const LinePoint& p : input) {
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y)) continue;
        if (pts.empty() || (p.position - pts.back().position).sqrMagnitude() > 1e-6f) pts.push_back(p);
    }
    const int n = static_cast<int>(pts.size());
    if (n < 2) return;

    int prevPair = -1;
    auto connect = [&](int a, int b) {
        // a, a+1 = left/right of the earlier pair; b, b+1 of the later one.
        indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    };
    auto addPair = [&](const LinePoint& p, Vec2 offset) {
        int idx = static_cast<int>(vertices.size());
        vertices.push_back({p.position + offset, p.color, {p.u, 0}});
        vertices.push_back({p.position - offset, p.color, {p.u, 1}});
        if (prevPair >= 0) connect(prevPair, idx);
        prevPair = idx;
    };

    for (int i = 0; i < n; ++i) {
        const LinePoint& p = pts[i];
        float hw = std::max(0.0f, p.width * 0.5f);
        if (i == 0 || i == n - 1) {
            Vec2 d = i == 0 ? (pts[1].position - p.position).normalized() : (p.position - pts[n - 2].position).normalized();
            addPair(p, Perp(d) * hw);
            continue;
        }
        Vec2 dIn = (p.position - pts[i - 1].position).normalized();
        Vec2 dOut = (pts[i + 1].position - p.position).normalized();
        Vec2 nIn = Perp(dIn), nOut = Perp(dOut);
        Vec2 m = (nIn + nOut).normalized();
        float cosHalf = Vec2::Dot(m, nIn);
        if (m.sqrMagnitude() < 0.5f || cosHalf < 1.0f / std::max(1.0f, options.mitreLimit)) {
            // Too sharp for a mitre: end the incoming segment square, start the outgoing one.
            addPair(p, nIn * hw);
            addPair(p, nOut * hw);
        } else {
            addPair(p, m * (hw / cosHalf));
        }
    }

    // Round caps: half discs past each end, the texture continuing at the strip's rate.
    if (options.capSegments > 0) {
        auto cap = [&](const LinePoint& p, const LinePoint& neighbour, bool atStart) {
            float hw = std::max(0.0f, p.width * 0.5f);
            if (hw <= 0) return;
            Vec2 along = atStart ? (neighbour.position - p.position) : (p.position - neighbour.position);
            float len = along.magnitude();
            Vec2 d = along.normalized();
            Vec2 nrm = Perp(d);
            Vec2 out = atStart ? -d : d;  // away from the line
            float uPerPixel = len > 1e-6f ? (atStart ? neighbour.u - p.u : p.u - neighbour.u) / len : 0.0f;
            int center = static_cast<int>(vertices.size());
            vertices.push_back({p.position, p.color, {p.u, 0.5f}});
            const int segs = options.capSegments;
            for (int k = 0; k <= segs; ++k) {
                float th = kPi * k / segs;
                float c = std::cos(th), s = std::sin(th);
                Vec2 pos = p.position + nrm * (hw * c) + out * (hw * s);
                float u = p.u + (atStart ? -1.0f : 1.0f) * s * hw * uPerPixel;
                vertices.push_back({pos, p.color, {u, 0.5f - 0.5f * c}});
                if (k > 0) indices.insert(indices.end(), {center, center + k, center + k + 1});
            }
        };
        cap(pts[0], pts[1], true);
        cap(pts[n - 1], pts[n - 2], false);
    }
}

}  // namespace engine
