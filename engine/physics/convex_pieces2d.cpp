// Convex decomposition of collider outlines.
#include "engine/physics/convex_pieces2d.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Cleans an outline, turns it counter-clockwise, then keeps it whole, fans it or clips ears from
// it, and passes each candidate piece through Usable before it is returned. The sign of Cross
// drives these steps: positive means a left turn from o through a to b, which is a convex corner
// once the outline is counter-clockwise. Products are taken in double to limit rounding.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
    return static_cast<double>(a.x - o.x) * (b.y - o.y) -
           static_cast<double>(a.y - o.y) * (b.x - o.x);
}

// Shoelace sum: positive for counter-clockwise, negative for clockwise. The unit square gives 1 or
// -1.
double SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

// Drops points that sit on (or within `weld` of) their neighbours or on the line between them.
std::vector<Vec2> Clean(std::vector<Vec2> p, float weld) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const Vec2& prev = p[(i + p.size() - 1) % p.size()];
            const Vec2& cur = p[i];
            const Vec2& next = p[(i + 1) % p.size()];
            double span = Vec2::Distance(prev, next);
            bool close = Vec2::Distance(cur, next) < weld;
            // Cross divided by span is the distance of cur from the line through prev and next;
            // with weld 0.01 a corner goes when that is below 0.0001.
            bool collinear = span > 0 && std::fabs(Cross(prev, cur, next)) / span < weld * 0.01;
            if (close || collinear) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                // Erasing changes the neighbours and invalidates the references, so the scan
                // starts over.
                break;
            }
        }
    }
    return p;
}

bool IsConvexCcw(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) <= 0) return false;
    return true;
}

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Compares all pairs, not just neighbours. The area is signed, so a clockwise piece fails too.
bool Usable(const std::vector<Vec2>& piece, float weld) {
    if (piece.size() < 3) return false;
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if (Vec2::Distance(piece[i], piece[j]) < weld) return false;
    // Box2D needs a real area to compute mass and centroid.
    return SignedArea(piece) > static_cast<double>(weld) * weld * 0.5;
}
}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, int maxVertices,
                                            float weld) {
    std::vector<std::vector<Vec2>> out;
    for (const Vec2& v : outline)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return out;
    std::vector<Vec2> p = Clean(outline, weld);
    if (p.size() < 3) return out;
    // The convexity test, the ear test and Usable all expect counter-clockwise order.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    auto add = [&](std::vector<Vec2> piece) {
        if (Usable(piece, weld)) out.push_back(std::move(piece));
    };
    if (IsConvexCcw(p)) {
        if (static_cast<int>(p.size()) <= maxVertices) {
            add(p);
            return out;
        }
        // Fan from point 0 in pieces of maxVertices points sharing their first and last edge.
        for (size_t start = 1; start + 1 < p.size();
             start += static_cast<size_t>(maxVertices - 2)) {
            // With 12 points and maxVertices 8 the pieces are 0 to 7, then 0 with 7 to 11.
            // maxVertices must be at least 3, since start advances by maxVertices - 2.
            std::vector<Vec2> piece{p[0]};
            for (size_t k = start; k < p.size() && piece.size() < static_cast<size_t>(maxVertices);
                 ++k)
                piece.push_back(p[k]);
            add(piece);
        }
        return out;
    }
    // Ear clipping: cut off a convex corner with no other point inside, until a triangle is left.
    std::vector<Vec2> rest = p;
    // Each pass removes a corner or breaks, so 10 points need at most 7 passes; the guard of 108
    // is a backstop.
    size_t guard = rest.size() * rest.size() + 8;
    while (rest.size() > 3 && guard-- > 0) {
        bool cut = false;
        for (size_t i = 0; i < rest.size(); ++i) {
            Vec2 a = rest[(i + rest.size() - 1) % rest.size()], b = rest[i],
                 c = rest[(i + 1) % rest.size()];
            if (Cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (size_t k = 0; k < rest.size() && empty; ++k) {
                const Vec2& q = rest[k];
                // Compared by value, so another point at the same position as a corner does not
                // block the ear.
                if (q == a || q == b || q == c) continue;
                if (InsideTriangle(q, a, b, c)) empty = false;
            }
            if (!empty) continue;
            // Even if Usable rejects this triangle its corner is erased, so the loop still
            // advances.
            add({a, b, c});
            rest.erase(rest.begin() + static_cast<long>(i));
            cut = true;
            break;
        }
        if (!cut) break;  // self-intersecting outline: what is left is dropped
    }
    if (rest.size() == 3 && Cross(rest[0], rest[1], rest[2]) > 0) add(rest);
    return out;
}

}  // namespace engine
