// Plane vectors in double precision for the board builder, solver and generator: boards are
// built in doubles so a written file is the same on every machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace puzzle {

struct P2 {
    double x = 0, y = 0;
};

inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
inline P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
inline double Length(P2 a) { return std::hypot(a.x, a.y); }
inline double Dist(P2 a, P2 b) { return Length(a - b); }
inline P2 Norm(P2 a) {
    double n = Length(a);
    return n > 1e-9 ? P2{a.x / n, a.y / n} : P2{0.0, 0.0};
}
inline double PolylineLength(const std::vector<P2>& pts) {
    double total = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) total += Dist(pts[i], pts[i + 1]);
    return total;
}
inline double PointSegmentDistance(P2 p, P2 a, P2 b) {
    P2 ab = b - a;
    double t = Dot(ab, ab) < 1e-12 ? 0.0 : std::max(0.0, std::min(1.0, Dot(p - a, ab) / Dot(ab, ab)));
    return Dist(p, a + ab * t);
}
// Closest distance between segments ab and cd (zero when they cross).
inline double SegmentSegmentDistance(P2 a, P2 b, P2 c, P2 d) {
    double d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a), d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

}  // namespace puzzle
