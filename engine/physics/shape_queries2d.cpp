// Point distance and circle sweeps against circle and convex polygon shapes.
#include "engine/physics/shape_queries2d.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::shape2d {
namespace {
struct D2 {
    double x, y;
};
D2 Of(b2Vec2 v) {
    return {v.x, v.y};
}
D2 Sub(D2 a, D2 b) {
    return {a.x - b.x, a.y - b.y};
}
double Dot(D2 a, D2 b) {
    return a.x * b.x + a.y * b.y;
}

double SegmentDistance(D2 p, D2 a, D2 b) {
    D2 e = Sub(b, a);
    double ee = Dot(e, e);
    double u = ee > 0 ? std::clamp(Dot(Sub(p, a), e) / ee, 0.0, 1.0) : 0.0;
    D2 q{a.x + e.x * u, a.y + e.y * u};
    D2 d = Sub(p, q);
    return std::sqrt(Dot(d, d));
}

// Earliest t >= 0 at which the unit ray o + t d reaches distance r from c, if it does while
// approaching. The caller has made sure the ray starts outside that distance.
bool RayCircle(D2 o, D2 d, D2 c, double r, double& t) {
    D2 m = Sub(o, c);
    double b = Dot(m, d);
    double cc = Dot(m, m) - r * r;
    if (b > 0 && cc > 0) return false;  // outside and moving away
    double disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0, -b - std::sqrt(disc));
    return true;
}
}  // namespace

float SurfaceDistance(const b2Shape& shape, b2Vec2 point) {
    D2 p = Of(point);
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        D2 d = Sub(p, Of(c.m_p));
        return static_cast<float>(std::max(0.0, std::sqrt(Dot(d, d)) - c.m_radius));
    }
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    const int n = poly.m_count;
    bool inside = true;
    for (int i = 0; i < n; ++i) {
        if (Dot(Of(poly.m_normals[i]), Sub(p, Of(poly.m_vertices[i]))) > 0) {
            inside = false;
            break;
        }
    }
    if (inside) return 0.0f;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i)
        best = std::min(
            best, SegmentDistance(p, Of(poly.m_vertices[i]), Of(poly.m_vertices[(i + 1) % n])));
    return static_cast<float>(best);
}

bool CircleCast(const b2Shape& shape, b2Vec2 origin, b2Vec2 direction, float radius, float maxT,
                CastResult& out) {
    const double r = radius;
    if (SurfaceDistance(shape, origin) < r) return false;  // overlapping at the start
    D2 o = Of(origin), d = Of(direction);
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        D2 centre = Of(c.m_p);
        double t;
        if (!RayCircle(o, d, centre, c.m_radius + r, t) || t > maxT) return false;
        D2 at{o.x + d.x * t, o.y + d.y * t};
        D2 n = Sub(at, centre);
        double len = std::sqrt(Dot(n, n));
        if (len > 0) n = {n.x / len, n.y / len};
        out.t = static_cast<float>(t);
        out.normal = b2Vec2(static_cast<float>(n.x), static_cast<float>(n.y));
        out.point = b2Vec2(static_cast<float>(centre.x + n.x * c.m_radius),
                           static_cast<float>(centre.y + n.y * c.m_radius));
        return true;
    }
    // The swept circle first touches a convex polygon either on an edge pushed out by the radius
    // or on a circle of the radius around a vertex; the earliest of those is the contact.
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    const int n = poly.m_count;
    double best = static_cast<double>(maxT);
    bool hit = false;
    D2 bestPoint{}, bestNormal{};
    for (int i = 0; i < n; ++i) {
        D2 a = Of(poly.m_vertices[i]), b = Of(poly.m_vertices[(i + 1) % n]),
           nn = Of(poly.m_normals[i]);
        double denom = Dot(nn, d);
        if (denom >= 0) continue;
        double dist0 = Dot(nn, Sub(o, a));
        if (dist0 < r) continue;
        double t = (dist0 - r) / -denom;
        if (t > best) continue;
        D2 foot{o.x + d.x * t - nn.x * r, o.y + d.y * t - nn.y * r};
        D2 e = Sub(b, a);
        double u = Dot(Sub(foot, a), e) / Dot(e, e);
        if (u < 0 || u > 1) continue;
        best = t;
        hit = true;
        bestPoint = foot;
        bestNormal = nn;
    }
    for (int i = 0; i < n; ++i) {
        D2 v = Of(poly.m_vertices[i]);
        double t;
        if (!RayCircle(o, d, v, r, t) || t > best) continue;
        D2 at{o.x + d.x * t, o.y + d.y * t};
        D2 nn = Sub(at, v);
        double len = std::sqrt(Dot(nn, nn));
        if (len <= 0) continue;
        best = t;
        hit = true;
        bestPoint = v;
        bestNormal = {nn.x / len, nn.y / len};
    }
    if (!hit) return false;
    out.t = static_cast<float>(best);
    out.point = b2Vec2(static_cast<float>(bestPoint.x), static_cast<float>(bestPoint.y));
    out.normal = b2Vec2(static_cast<float>(bestNormal.x), static_cast<float>(bestNormal.y));
    return true;
}

}  // namespace engine::shape2d
