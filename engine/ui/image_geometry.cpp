// ImageGeometry: quads, nine-slices and fill wipes.
#include "engine/ui/image_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Appends the triangles for one image style to a UiMesh, given a rectangle in local units and a
// rectangle in texture space. Simple, sliced, tiled and straight fills end in AddQuad, while
// radial fills end in Fan, which joins a pivot to points along the rectangle's border. UvAt turns
// a position into its fraction of the full rectangle, so a partial fill crops the picture instead
// of squeezing it. The mesh is not cleared here: calls add up, and new indices start from the
// vertices already present.
Vec2 UvAt(const Rect& rect, const Rect& uv, Vec2 p) {
    float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float fy = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

// Where a ray from `c` at `degrees` leaves the rectangle (c lies inside or on its border).
Vec2 RayToBorder(const Rect& r, Vec2 c, float degrees) {
    // Each side the ray heads toward gives a distance, and the smallest is the first hit. In a
    // 10x10 rectangle at the origin with c = (5, 5) and 0 degrees, only the right side counts: (10
    // - 5) / 1 = 5, so the result is (10, 5).
    float rad = degrees * kDeg2Rad;
    Vec2 d{std::cos(rad), std::sin(rad)};
    float best = 1e30f;
    // At 90 degrees the float cosine is a tiny nonzero number. With c on the left or right border,
    // dividing the zero distance by it would give 0 and end the ray at c, so near-parallel sides
    // are skipped.
    constexpr float kTiny = 1e-6f;
    if (d.x > kTiny) best = std::min(best, (r.x + r.width - c.x) / d.x);
    if (d.x < -kTiny) best = std::min(best, (r.x - c.x) / d.x);
    if (d.y > kTiny) best = std::min(best, (r.y + r.height - c.y) / d.y);
    if (d.y < -kTiny) best = std::min(best, (r.y - c.y) / d.y);
    // A negative distance means rounding put c slightly outside; 0 keeps the point at c before the
    // clamp.
    if (best > 1e29f || best < 0) best = 0;
    Vec2 p = c + d * best;
    // Snap onto the border against rounding.
    p.x = std::clamp(p.x, r.x, r.x + r.width);
    p.y = std::clamp(p.y, r.y, r.y + r.height);
    return p;
}

float Wrap360(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float r = std::fmod(a, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

// A fan around `c` from `startDeg` sweeping `sweepDeg` (negative = clockwise), clipped to the rect.
void Fan(const Rect& rect, const Rect& uv, Vec2 c, float startDeg, float sweepDeg, UiMesh& out) {
    // The outline runs from the start ray's border point, through the corners inside the sweep, to
    // the end ray's border point. For a 10x10 rectangle with c in the centre, start -90 and sweep
    // -90, it is (5, 0), (0, 0), (0, 5): two triangles with an area of 25, a quarter of the whole.
    float span = std::fabs(sweepDeg);
    if (span <= 0) return;
    std::vector<std::pair<float, Vec2>> corners;
    const Vec2 all[4] = {{rect.x, rect.y},
                         {rect.x + rect.width, rect.y},
                         {rect.x + rect.width, rect.y + rect.height},
                         {rect.x, rect.y + rect.height}};
    constexpr float kEps = 1e-3f;
    for (Vec2 k : all) {
        Vec2 d = k - c;
        // A quarter fill pivots on a corner, which has no direction from itself.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        // Measured along the sweep, whichever way it turns, so ascending order is outline order in
        // both directions.
        float rel = sweepDeg > 0 ? Wrap360(a - startDeg) : Wrap360(startDeg - a);
        // A corner at either end of the sweep is already supplied by RayToBorder; adding it again
        // would make a triangle with no area.
        if (rel > kEps && rel < span - kEps) corners.push_back({rel, k});
    }
    std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Vec2> rim;
    rim.push_back(RayToBorder(rect, c, startDeg));
    for (auto& k : corners) rim.push_back(k.second);
    rim.push_back(RayToBorder(rect, c, startDeg + sweepDeg));

    // Taken before the pivot is pushed: the pivot is vertex base, and outline point i is base + 1
    // + i.
    int base = static_cast<int>(out.vertices.size());
    out.vertices.push_back({c, Color32(255, 255, 255, 255), UvAt(rect, uv, c)});
    for (Vec2 p : rim) out.vertices.push_back({p, Color32(255, 255, 255, 255), UvAt(rect, uv, p)});
    // n outline points give n - 1 triangles. Their winding follows the sweep, so clockwise fills
    // wind the opposite way to AddQuad.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        out.indices.push_back(base);
        out.indices.push_back(base + 1 + static_cast<int>(i));
        out.indices.push_back(base + 2 + static_cast<int>(i));
    }
}

}  // namespace

void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax) {
    // Empty or inverted quads add nothing. Sliced relies on this when a border is zero wide.
    if (max.x <= min.x || max.y <= min.y) return;
    int base = static_cast<int>(vertices.size());
    Color32 white(255, 255, 255, 255);
    vertices.push_back({{min.x, min.y}, white, {uvMin.x, uvMin.y}});
    vertices.push_back({{max.x, min.y}, white, {uvMax.x, uvMin.y}});
    vertices.push_back({{max.x, max.y}, white, {uvMax.x, uvMax.y}});
    vertices.push_back({{min.x, max.y}, white, {uvMin.x, uvMax.y}});
    // Two triangles share the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

float UiMesh::Area() const {
    float area = 0;
    // The absolute value makes winding irrelevant, but overlapping triangles count twice. Leftover
    // indices that do not form a triple are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = vertices[static_cast<size_t>(indices[i])].position;
        Vec2 b = vertices[static_cast<size_t>(indices[i + 1])].position;
        Vec2 c = vertices[static_cast<size_t>(indices[i + 2])].position;
        area += std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

namespace ImageGeometry {

void Simple(const Rect& rect, const Rect& uv, UiMesh& out) {
    out.AddQuad(RectMin(rect), RectMax(rect), RectMin(uv), RectMax(uv));
}

void Sliced(const Rect& rect, const Rect& uv, Borders b, Borders ub, bool fillCenter, UiMesh& out) {
    // Borders wider than the rectangle shrink in proportion.
    float horizontal = b.left + b.right, vertical = b.bottom + b.top;
    // Borders of 30 and 10 in a width of 20 scale by 0.5 to 15 and 5, leaving a middle column of
    // no width. The texture borders keep their size, so the corner art is squeezed, not cut.
    if (horizontal > rect.width && horizontal > 0) {
        float s = rect.width / horizontal;
        b.left *= s;
        b.right *= s;
    }
    if (vertical > rect.height && vertical > 0) {
        float s = rect.height / vertical;
        b.bottom *= s;
        b.top *= s;
    }
    // Four cut lines per axis bound three columns and three rows. us and vs hold the matching cuts
    // in the texture, so cell (x, y) uses entries x and x + 1, y and y + 1 in both spaces.
    float xs[4] = {rect.x, rect.x + b.left, rect.x + rect.width - b.right, rect.x + rect.width};
    float ys[4] = {rect.y, rect.y + b.bottom, rect.y + rect.height - b.top, rect.y + rect.height};
    float us[4] = {uv.x, uv.x + ub.left * uv.width, uv.x + uv.width - ub.right * uv.width,
                   uv.x + uv.width};
    float vs[4] = {uv.y, uv.y + ub.bottom * uv.height, uv.y + uv.height - ub.top * uv.height,
                   uv.y + uv.height};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (!fillCenter && x == 1 && y == 1) continue;
            out.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                        {us[x + 1], vs[y + 1]});
        }
}

void Tiled(const Rect& rect, const Rect& uv, Vec2 tileSize, UiMesh& out) {
    // A tile size of zero would divide by zero below, so the image is stretched once instead.
    if (tileSize.x <= 0 || tileSize.y <= 0) {
        Simple(rect, uv, out);
        return;
    }
    Vec2 uvMin = RectMin(uv);
    // One quad is enough: a width of 100 with tiles of 25 and a uv width of 1 spans 4 texture
    // widths.
    Vec2 uvMax{uv.x + uv.width * rect.width / tileSize.x,
               uv.y + uv.height * rect.height / tileSize.y};
    out.AddQuad(RectMin(rect), RectMax(rect), uvMin, uvMax);
}

void Filled(const Rect& rect, const Rect& uv, FillMethod method, int origin, float amount,
            bool clockwise, UiMesh& out) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0) return;
    switch (method) {
        case FillMethod::Horizontal: {
            Rect r = rect;
            r.width = rect.width * amount;
            // The strip stays against the right edge: width 100 at amount 0.3 covers 70 to 100 and
            // the last 30% of the texture. Other origins grow from the left.
            if (origin == FillOrigin::Right) r.x = rect.x + rect.width - r.width;
            out.AddQuad(RectMin(r), RectMax(r), UvAt(rect, uv, RectMin(r)),
                        UvAt(rect, uv, RectMax(r)));
            return;
        }
        case FillMethod::Vertical: {
            Rect r = rect;
            r.height = rect.height * amount;
            if (origin == FillOrigin::Top) r.y = rect.y + rect.height - r.height;
            out.AddQuad(RectMin(r), RectMax(r), UvAt(rect, uv, RectMin(r)),
                        UvAt(rect, uv, RectMax(r)));
            return;
        }
        case FillMethod::Radial90: {
            // The fan turns around a corner, from one of its edges toward the other.
            static const Vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // The diagonal into the rectangle from each corner; 45 degrees to either side lies
            // along an edge.
            static const float kInward[4] = {45, -45, -135, 135};
            // An origin outside the tables is clamped so that it cannot index past them.
            int o = std::clamp(origin, 0, 3);
            Vec2 c{rect.x + kCorner[o].x * rect.width, rect.y + kCorner[o].y * rect.height};
            // Bottom-left clockwise starts at 90, up the left edge, and turns toward 0 along the
            // bottom. The amount is a share of the angle, not of the area: in a 200x100 rectangle,
            // 0.5 stops at 45 degrees and covers 5000 of 20000.
            float start = clockwise ? kInward[o] + 45 : kInward[o] - 45;
            Fan(rect, uv, c, start, (clockwise ? -90.0f : 90.0f) * amount, out);
            return;
        }
        case FillMethod::Radial180: {
            static const Vec2 kMid[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // Straight inward from each edge midpoint. The bottom one points to 90, so a clockwise
            // fill starts at 180 and passes over the top to 0.
            static const float kInward[4] = {90, 0, -90, 180};
            int o = std::clamp(origin, 0, 3);
            Vec2 c{rect.x + kMid[o].x * rect.width, rect.y + kMid[o].y * rect.height};
            float start = clockwise ? kInward[o] + 90 : kInward[o] - 90;
            Fan(rect, uv, c, start, (clockwise ? -180.0f : 180.0f) * amount, out);
            return;
        }
        case FillMethod::Radial360: {
            // Directions from the centre to the bottom, right, top and left, in the order of
            // Origin360.
            static const float kStart[4] = {-90, 0, 90, 180};
            int o = std::clamp(origin, 0, 3);
            Vec2 c = RectCenter(rect);
            Fan(rect, uv, c, kStart[o], (clockwise ? -360.0f : 360.0f) * amount, out);
            return;
        }
    }
}

Rect PreserveAspect(const Rect& rect, Vec2 spriteSize, Vec2 pivot) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float spriteRatio = spriteSize.x / spriteSize.y;
    float rectRatio = rect.width / rect.height;
    Rect r = rect;
    // A wider sprite keeps the full width and loses height: 200x100 in a 100x100 rectangle becomes
    // 100x50, and a pivot.y of 0.5 moves it up by 25. Otherwise the height is kept and pivot.x
    // shares out the spare width.
    if (spriteRatio > rectRatio) {
        r.height = rect.width / spriteRatio;
        r.y += (rect.height - r.height) * pivot.y;
    } else {
        r.width = rect.height * spriteRatio;
        r.x += (rect.width - r.width) * pivot.x;
    }
    return r;
}

}  // namespace ImageGeometry
}  // namespace engine
