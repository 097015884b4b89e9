#include "tests/rope/taut_rope_model.h"

#include <algorithm>
#include <cmath>

namespace taut {
namespace {

P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
double Cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
double Len(P2 a) { return std::sqrt(Dot(a, a)); }
P2 Lerp(P2 a, P2 b, double t) { return a + (b - a) * t; }
double AngleOf(P2 v) { return std::atan2(v.y, v.x); }
double Wrap(double a) { return std::remainder(a, 2 * M_PI); }

// The two points where lines from p touch the circle (c, r); p lies outside it.
void TangentPoints(P2 p, P2 c, double r, P2& a, P2& b) {
    P2 w = p - c;
    double d = Len(w);
    double beta = std::acos(std::clamp(r / d, -1.0, 1.0));
    double base = AngleOf(w);
    a = c + P2{std::cos(base + beta), std::sin(base + beta)} * r;
    b = c + P2{std::cos(base - beta), std::sin(base - beta)} * r;
}

// Coming from p along a tangent onto the circle, the rope going on round it on `side`.
P2 Arrive(P2 p, P2 c, double r, int side) {
    P2 a, b;
    TangentPoints(p, c, r, a, b);
    return Cross(a - p, c - p) * side > 0 ? a : b;
}

// Leaving the circle (having gone round it on `side`) along a tangent toward q.
P2 Leave(P2 c, double r, int side, P2 q) {
    P2 a, b;
    TangentPoints(q, c, r, a, b);
    return Cross(q - a, c - a) * side > 0 ? a : b;
}

// Distance from c to the segment a-b, and whether its nearest point lies strictly inside it.
double SegmentDistance(P2 a, P2 b, P2 c, bool& interior) {
    P2 u = b - a;
    double uu = Dot(u, u);
    double s = uu > 0 ? Dot(c - a, u) / uu : 0;
    interior = s > 0 && s < 1;
    return Len(a + u * std::clamp(s, 0.0, 1.0) - c);
}

}  // namespace

TautRopeModel::TautRopeModel(std::vector<P2> pins, P2 anchor, int ownPin, ModelOptions options)
    : pins_(std::move(pins)), anchor_(anchor), ownPin_(ownPin), opt_(options), handle_(anchor) {}

P2 TautRopeModel::EndStart() const { return windings_.empty() ? anchor_ : LeavePoint(windings_.size() - 1); }

P2 TautRopeModel::ArrivePoint(size_t i) const {
    const Winding& w = windings_[i];
    P2 c = pins_[static_cast<size_t>(w.pin)];
    if (i == 0) return Arrive(anchor_, c, opt_.wrapRadius, w.side);
    const Winding& v = windings_[i - 1];
    P2 b = pins_[static_cast<size_t>(v.pin)];
    if (v.side == w.side) {
        // Both circles on the same side of the rope: the tangent parallel to the line of centres.
        P2 d = (c - b) * (1 / Len(c - b));
        P2 right{d.y, -d.x};
        return c + right * (opt_.wrapRadius * w.side);
    }
    // Crossing between them: the tangent runs through the midpoint of the centres.
    return Arrive((b + c) * 0.5, c, opt_.wrapRadius, w.side);
}

P2 TautRopeModel::LeavePoint(size_t i) const {
    const Winding& w = windings_[i];
    P2 c = pins_[static_cast<size_t>(w.pin)];
    if (i + 1 == windings_.size()) return Leave(c, opt_.wrapRadius, w.side, handle_);
    const Winding& v = windings_[i + 1];
    P2 n = pins_[static_cast<size_t>(v.pin)];
    if (v.side == w.side) {
        P2 d = (n - c) * (1 / Len(n - c));
        P2 right{d.y, -d.x};
        return c + right * (opt_.wrapRadius * w.side);
    }
    return Leave(c, opt_.wrapRadius, w.side, (c + n) * 0.5);
}

double TautRopeModel::OutAngle(size_t i) const {
    return AngleOf(LeavePoint(i) - pins_[static_cast<size_t>(windings_[i].pin)]);
}

bool TautRopeModel::Catches(P2 from, P2 handle, int pin) const {
    P2 c = pins_[static_cast<size_t>(pin)];
    if (Len(from - c) <= opt_.pinRadius) return false;  // the straight end comes out of this pin
    if (Len(handle - c) < opt_.zone - 1e-3) return false;  // the rope ends on it (not just beside it)
    bool interior = false;
    double d = SegmentDistance(from, handle, c, interior);
    return interior && d < opt_.pinRadius;
}

void TautRopeModel::Step(P2 to) {
    const P2 from = handle_;
    handle_ = to;
    // The last winding follows the handle round its circle; it goes when its angle drops below
    // zero, and the one before it then leaves straight for the handle.
    while (!windings_.empty()) {
        size_t last = windings_.size() - 1;
        P2 c = pins_[static_cast<size_t>(windings_[last].pin)];
        if (Len(handle_ - c) <= opt_.wrapRadius) {
            degenerate_ = true;
            break;
        }
        double out = OutAngle(last);
        windings_[last].angle += windings_[last].side * Wrap(out - outAngle_[last]);
        outAngle_[last] = out;
        if (windings_[last].angle >= 0) break;
        windings_.pop_back();
        outAngle_.pop_back();
    }
    // The straight end catches the first pin it touches on the way, then goes on from there.
    for (int guard = 0; guard < 64; ++guard) {
        P2 start = EndStart();
        int caught = -1;
        double first = 2;
        for (size_t k = 0; k < pins_.size(); ++k) {
            int pin = static_cast<int>(k);
            if (!Catches(start, to, pin)) continue;
            double lo = 0, hi = 1;
            for (int it = 0; it < 30; ++it) {
                double mid = 0.5 * (lo + hi);
                (Catches(start, Lerp(from, to, mid), pin) ? hi : lo) = mid;
            }
            if (hi < first) {
                first = hi;
                caught = pin;
            }
        }
        if (caught < 0) break;
        P2 c = pins_[static_cast<size_t>(caught)];
        P2 at = Lerp(from, to, first);
        Winding w;
        w.pin = caught;
        w.side = Cross(at - start, c - start) >= 0 ? 1 : -1;
        windings_.push_back(w);
        outAngle_.push_back(0);
        size_t last = windings_.size() - 1;
        // The winding before it now leaves toward this pin instead of the handle; should that
        // unwind it, the rope comes off it first and the straight end is looked at again.
        if (last > 0) {
            double out = OutAngle(last - 1);
            double angle = windings_[last - 1].angle + windings_[last - 1].side * Wrap(out - outAngle_[last - 1]);
            if (angle < 0) {
                windings_.erase(windings_.end() - 2, windings_.end());
                outAngle_.erase(outAngle_.end() - 2, outAngle_.end());
                continue;
            }
            windings_[last - 1].angle = angle;
            outAngle_[last - 1] = out;
        }
        double in = AngleOf(ArrivePoint(last) - c);
        outAngle_[last] = OutAngle(last);
        windings_[last].angle = w.side * Wrap(outAngle_[last] - in);
    }
}

void TautRopeModel::MoveHandleTo(P2 to) {
    const P2 start = handle_;
    double length = Len(to - start);
    int pieces = std::max(1, static_cast<int>(std::ceil(length / opt_.subStep)));
    for (int i = 1; i <= pieces; ++i) {
        P2 q = Lerp(start, to, static_cast<double>(i) / pieces);
        for (size_t k = 0; k < pins_.size(); ++k) {
            if (static_cast<int>(k) == ownPin_) continue;
            P2 c = pins_[k];
            if (Len(start - c) < opt_.zone - 1e-3 || Len(to - c) < opt_.zone - 1e-3) continue;
            P2 e = q - c;
            double le = Len(e);
            if (le < opt_.zone && le > 1e-12) q = c + e * (opt_.zone / le);
        }
        Step(q);
    }
}

std::vector<std::pair<int, int>> TautRopeModel::Sequence() const {
    std::vector<std::pair<int, int>> out;
    for (const Winding& w : windings_)
        if (out.empty() || out.back() != std::make_pair(w.pin, w.side)) out.emplace_back(w.pin, w.side);
    return out;
}

std::vector<P2> TautRopeModel::Shape() const {
    std::vector<P2> out{anchor_};
    for (size_t i = 0; i < windings_.size(); ++i) {
        out.push_back(ArrivePoint(i));
        out.push_back(LeavePoint(i));
    }
    out.push_back(handle_);
    return out;
}

}  // namespace taut
