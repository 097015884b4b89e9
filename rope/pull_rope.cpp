// PullRope: geometry operations, the per-step update, press/drag/release, the release-settle and
// return sequences, and docking.
#include "rope/pull_rope.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/dock_mark.h"
#include "rope/length_indicator.h"
#include "rope/pin.h"
#include "rope/rope_game.h"
#include "rope/rope_level_controller.h"
#include "engine/ui/input_field.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// P[0] sits this far behind the anchor and P[N-1] this far in front of the handle, so the line
// is drawn over the anchor pin and under the handle.
constexpr float kDepthOffset = 0.1f;
const Vec3 kForward{0, 0, 1};
// A bend point sits this far outside the pin's surface: the rope lies on a circle round the pin
// this much wider than the pin, so a line from one bend to the next stays clear of the pin.
constexpr float kBendPush = 0.02f;
// The handle keeps this far from a pin's surface: it stops there and slides round the pin.
// Pins 0.6 apart (0.36 between their surfaces) leave it a way through.
constexpr float kHandleClearance = 0.05f;
// A finger's path that turns more than about 20 degrees (this is the cosine) while over a pin
// takes the handle round that pin the way it turned.
constexpr float kPassStraight = 0.94f;
// The handle's motion past a pin is worked out in pieces of at most this length.
constexpr float kSlideStep = 0.02f;
// The pins gathered for a step are those within this distance of the box the step works in.
constexpr float kPinQueryMargin = 0.25f;
// Bounds the work of one step however many pins a long jump meets.
constexpr int kMaxSweepEvents = 256;
// A turn this close to straight (a cross product, in square units) has not changed sign yet.
constexpr double kTurnEpsilon = 1e-9;
constexpr float kLimitMargin = 0.1f;
constexpr float kEndOffsetFactor = 0.25f;
constexpr float kPressPixels = 160.0f;
constexpr float kTargetAboveFinger = 0.5f;
constexpr float kSettleDistance = 0.01f;
// Return: 5 world units per second, never longer than 2 seconds.
constexpr float kReturnSpeed = 5.0f;
constexpr float kReturnLongRope = 10.0f;
constexpr float kReturnMaxSeconds = 2.0f;
constexpr float kShortSegment = 0.075f;
constexpr float kTailFollow = 30.0f;
constexpr float kTailSettleSeconds = 0.1f;
constexpr float kTailGather = 8.0f;
constexpr float kTailDone = 0.1f;
constexpr float kSmoothSegment = 0.01f;
// Docking.
constexpr float kShortPull = 0.5f;
constexpr float kSameSpot = 0.00001f;
constexpr float kRescanRadius = 0.15f;
constexpr float kHugDock = 0.16f;
constexpr float kLeaveDock = 0.25f;
constexpr float kReentryFactor = 0.8f;
// Where the shadow line is drawn relative to the rope, and its colour.
const Vec3 kShadowOffset{-0.1046868f, -0.1481808f, 0};
const engine::Color32 kShadowColor{50, 20, 10, 119};

float Distance2D(Vec3 a, Vec3 b) { return Vec2::Distance(Vec2(a), Vec2(b)); }

Vec3 Lerp3(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }

// Plane geometry of the sweep, in doubles: it solves for the moment within a step at which the
// rope meets a pin, and single precision loses the tangent of a long line.
struct D2 {
    double x = 0, y = 0;
};
D2 operator+(D2 a, D2 b) { return {a.x + b.x, a.y + b.y}; }
D2 operator-(D2 a, D2 b) { return {a.x - b.x, a.y - b.y}; }
D2 operator*(D2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(D2 a, D2 b) { return a.x * b.x + a.y * b.y; }
double Cross(D2 a, D2 b) { return a.x * b.y - a.y * b.x; }
double Len(D2 a) { return std::sqrt(Dot(a, a)); }
D2 ToD(Vec3 v) { return {v.x, v.y}; }
D2 ToD(Vec2 v) { return {v.x, v.y}; }
D2 Rotate(D2 v, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The turn of a rope at b, coming from a and going on to h: positive when it turns left.
double Turn(D2 a, D2 b, D2 h) { return Cross(b - a, h - b); }

// The first moment t in [t0, 1] at which the line from b to the handle at h0 + t (h1 - h0)
// touches the disc (c, r) while the handle is outside the disc's zone (c, zone); -1 if none.
// A line that starts inside the disc never touches it (it comes from that pin), and while the
// handle is inside the zone the rope ends on the pin rather than bending round it.
double FirstTouch(D2 b, D2 h0, D2 h1, D2 c, double r, double zone, double t0) {
    const D2 d = h1 - h0, w = c - b;
    if (Len(w) <= r) return -1;
    auto handleAt = [&](double t) { return h0 + d * t; };
    // (A handle resting on the rim, where a blocked move leaves it, is not inside.)
    const double inner = zone - 1e-3;
    auto inZone = [&](double t) {
        D2 e = handleAt(t) - c;
        return Dot(e, e) < inner * inner;
    };
    // The segment cuts the disc: its line passes closer than r, between its ends (both ends lie
    // outside the disc, so then the whole chord lies between them).
    auto cuts = [&](double t) {
        D2 u = handleAt(t) - b;
        double uu = Dot(u, u);
        if (uu < 1e-18) return false;
        double s = Dot(w, u) / uu;
        if (s <= 0 || s >= 1) return false;
        double cr = Cross(u, w);
        return cr * cr < r * r * uu;
    };
    double start = t0;
    if (inZone(start)) {
        D2 e0 = h0 - c;
        double qa = Dot(d, d), qb = 2 * Dot(e0, d), qc = Dot(e0, e0) - inner * inner;
        double disc = qb * qb - 4 * qa * qc;
        if (qa < 1e-18 || disc < 0) return -1;
        double exit = (-qb + std::sqrt(disc)) / (2 * qa);
        if (exit > 1) return -1;
        start = std::max(start, exit);
    }
    if (cuts(start)) return start;
    // With u = handle - b, the line comes within r of c where cross(u, w)^2 = r^2 |u|^2: a
    // quadratic in t. The first root where it closes in, between the segment's ends, is the touch.
    const D2 u0 = h0 - b;
    const double k0 = Cross(u0, w), k1 = Cross(d, w);
    const double m0 = Dot(u0, u0), m1 = 2 * Dot(u0, d), m2 = Dot(d, d);
    const double qa = k1 * k1 - r * r * m2, qb = 2 * k0 * k1 - r * r * m1, qc = k0 * k0 - r * r * m0;
    double roots[2];
    int n = 0;
    if (std::fabs(qa) < 1e-18) {
        if (std::fabs(qb) > 1e-18) roots[n++] = -qc / qb;
    } else {
        double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            double sq = std::sqrt(disc);
            double r1 = (-qb - sq) / (2 * qa), r2 = (-qb + sq) / (2 * qa);
            roots[n++] = std::min(r1, r2);
            roots[n++] = std::max(r1, r2);
        }
    }
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        if (t <= start || t > 1) continue;
        if (2 * qa * t + qb > 0) continue;  // moving away from the disc
        D2 u = handleAt(t) - b;
        double uu = Dot(u, u);
        if (uu < 1e-18) continue;
        double s = Dot(w, u) / uu;
        if (s <= 0 || s >= 1 || inZone(t)) continue;
        return t;
    }
    return -1;
}

// Where the rope bends round a pin (centre c, radius pin) when the line from b to h meets it, the
// pin lying on `side` of the line (+1 left): on the circle of radius `bend` round the pin, where a
// line from b is tangent to that circle. From b on that circle itself (the rope winding on round
// the same pin) it is where the line from b touches the pin, carried out to the circle: the
// bends round one pin then lie evenly spaced, and the chord between two stays clear of the pin.
D2 BendPoint(D2 b, D2 h, D2 c, double pin, double bend, int side) {
    const D2 w = b - c;
    const double d = Len(w);
    const double touch = d > bend * 1.02 ? bend : pin;
    if (d > touch) {
        const double beta = std::acos(touch / d);
        const D2 n = w * (1 / d);
        for (double sign : {1.0, -1.0}) {
            D2 t = c + Rotate(n, sign * beta) * touch;
            if (Cross(t - b, c - b) * side > 0) return c + (t - c) * (bend / touch);
        }
    }
    // b lies on the pin itself: the bend goes straight out from the centre, across the line.
    const D2 u = h - b;
    D2 e = D2{u.y, -u.x} * static_cast<double>(side);
    double le = Len(e);
    if (le < 1e-12) return b;
    return c + e * (bend / le);
}

// Sets the return's bookkeeping back if the sequence is stopped from outside (the hint system
// stops the returns it started); otherwise the rope would refuse every later return.
struct ReturnGuard {
    engine::ObjectPtr<PullRope> rope;
    bool armed = false;
    ~ReturnGuard() {
        if (!armed) return;
        if (PullRope* r = rope.get()) {
            r->m_returning = false;
            r->m_return = {};
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry

void PullRope::SetRopeLine(engine::LineRenderer* line) { m_ropeLine = line; }

engine::Transform* PullRope::HandleTransform() const { return m_handle ? m_handle->transform() : nullptr; }

engine::Transform* PullRope::TailEnd() const {
    engine::Transform* h = HandleTransform();
    return h && h->childCount() > 0 ? h->GetChild(0) : nullptr;
}

Pin* PullRope::AnchorPin() const { return GetComponentInChildren<Pin>(); }

Vec3 PullRope::CalculateOffset(Vec3 pos) const {
    const auto& p = m_connectedPoints;
    if (p.size() < 2) return pos;
    Vec3 d = (p[p.size() - 2] - pos).normalized();
    float scale = HandleTransform() ? HandleTransform()->localScale().x : 1.0f;
    return pos + d * (kEndOffsetFactor * scale);
}

void PullRope::GiveToLines(const std::vector<Vec3>& points) {
    if (engine::LineRenderer* line = m_ropeLine.get()) line->SetPositions(points);
    if (engine::LineRenderer* shadow = m_shadowsRenderer.get()) shadow->SetPositions(points);
}

void PullRope::AddPoint(Vec3 pos) {
    Vec3 handle = HandleTransform() ? HandleTransform()->position() : pos;
    std::vector<Vec3> next;
    next.reserve(m_connectedPoints.size() + 1);
    next.insert(next.end(), m_connectedPoints.begin(), m_connectedPoints.end() - 1);
    next.push_back(pos);
    next.push_back(Vec3{});
    // Stored first so that CalculateOffset sees pos as the point before the end.
    m_connectedPoints = std::move(next);
    m_connectedPoints.back() = CalculateOffset(handle) - kForward * kDepthOffset;
    GiveToLines(m_connectedPoints);
}

void PullRope::PopPoint() {
    if (m_connectedPoints.size() < 2) return;
    Vec3 handle = HandleTransform() ? HandleTransform()->position() : Vec3{};
    m_connectedPoints.pop_back();
    if (m_connectedPoints.size() >= 3) {
        m_connectedPoints.back() = CalculateOffset(handle) - kForward * kDepthOffset;
    } else {
        m_connectedPoints.back() = handle;
    }
    GiveToLines(m_connectedPoints);
}

float PullRope::CalculateRopeLength(const std::vector<Vec3>& points) {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Distance2D(points[i - 1], points[i]);
    return total;
}

float PullRope::CalculateDistToCursor() const {
    float used = CalculateRopeLength(m_connectedPoints);
    if (const PullRope* pair = m_pullRope.get()) used += CalculateRopeLength(pair->m_connectedPoints);
    return used;
}

std::vector<Vec3> PullRope::SmoothLine(const std::vector<Vec3>& inputPoints, float segmentSize) {
    std::vector<Vec3> out;
    if (inputPoints.empty()) return out;
    engine::AnimationCurve cx, cy, cz;
    for (size_t i = 0; i < inputPoints.size(); ++i) {
        float t = static_cast<float>(i);
        cx.AddKey(t, inputPoints[i].x);
        cy.AddKey(t, inputPoints[i].y);
        cz.AddKey(t, inputPoints[i].z);
    }
    for (int i = 0; i < cx.length(); ++i) {
        cx.SmoothTangents(i, 0);
        cy.SmoothTangents(i, 0);
        cz.SmoothTangents(i, 0);
    }
    for (size_t i = 0; i < inputPoints.size(); ++i) {
        out.push_back(inputPoints[i]);
        if (i + 1 >= inputPoints.size() || segmentSize <= 0) continue;
        int k = static_cast<int>(Vec3::Distance(inputPoints[i], inputPoints[i + 1]) / segmentSize);
        for (int j = 1; j < k; ++j) {
            float t = static_cast<float>(i) + static_cast<float>(j) / static_cast<float>(k);
            out.push_back({cx.Evaluate(t), cy.Evaluate(t), cz.Evaluate(t)});
        }
    }
    return out;
}

std::vector<Pin*> PullRope::PinList() const {
    std::vector<Pin*> out;
    bool any = false;
    for (const auto& t : m_fullPinList) {
        Pin* pin = t ? t->GetComponent<Pin>() : nullptr;
        if (any && out.back() == pin) continue;
        out.push_back(pin);
        any = true;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Per-step rules

void PullRope::SetLimitReached(bool shown) {
    if (engine::GameObject* marker = m_limitReached.get()) marker->SetActive(shown);
}

void PullRope::ShowBudgetLeft(float used) {
    if (LengthIndicator* indicator = m_lengthIndicator.get())
        indicator->fillAmount = used >= m_ropeLength - kLimitMargin ? 0 : 1 - used / m_ropeLength;
}

void PullRope::LengthUpdate(float used) {
    ShowBudgetLeft(used);
    SetLimitReached(used >= m_ropeLength - kLimitMargin);
}

void PullRope::ShowSharedBudget() {
    ShowBudgetLeft(CalculateDistToCursor());
    if (PullRope* pair = m_pullRope.get()) pair->ShowBudgetLeft(pair->CalculateDistToCursor());
}

void PullRope::LengthLimit(float used) {
    if (used < m_ropeLength || m_connectedPoints.size() < 2) return;
    Vec3 prev = m_connectedPoints[m_connectedPoints.size() - 2];
    Vec3 e = (m_cursorPosition - prev).normalized() * (used - m_ropeLength);
    m_cursorPosition.x -= e.x;
    m_cursorPosition.y -= e.y;
}

void PullRope::GatherPins(Vec2 lo, Vec2 hi) {
    lo = lo - Vec2{kPinQueryMargin, kPinQueryMargin};
    hi = hi + Vec2{kPinQueryMargin, kPinQueryMargin};
    m_discsLo = lo;
    m_discsHi = hi;
    m_discsValid = true;
    m_discs.clear();
    Vec2 centre = (lo + hi) * 0.5f;
    float radius = Vec2::Distance(lo, hi) * 0.5f;
    if (queryLog) queryLog->push_back({centre, radius, m_collisionMask});
    for (engine::Collider2D* col : engine::Physics2D::OverlapCircleAll(centre, radius, m_collisionMask)) {
        PinDisc disc;
        disc.transform = col->transform();
        disc.collider = col;
        disc.centre = col->worldCenter();
        Vec3 scale = col->transform()->lossyScale();
        float grow = std::max(std::fabs(scale.x), std::fabs(scale.y));
        if (auto* circle = col->GetComponent<engine::CircleCollider2D>(); circle == col) {
            disc.radius = circle->radius() * grow;
        } else {
            // Pins are round; any other shape on their layer is taken as the circle round it.
            engine::ColliderShape2D shape = col->LocalShape();
            float extent = shape.radius;
            for (Vec2 q : shape.points) extent = std::max(extent, (q - col->offset()).magnitude());
            disc.radius = extent * grow;
        }
        if (disc.radius > 0) m_discs.push_back(disc);
    }
}

void PullRope::NeedPins(Vec2 lo, Vec2 hi) {
    if (m_discsValid && lo.x >= m_discsLo.x && lo.y >= m_discsLo.y && hi.x <= m_discsHi.x && hi.y <= m_discsHi.y) return;
    if (m_discsValid) {
        // Grown to cover what was asked before too, so no pin met earlier in the step goes missing.
        lo = {std::min(lo.x, m_discsLo.x + kPinQueryMargin), std::min(lo.y, m_discsLo.y + kPinQueryMargin)};
        hi = {std::max(hi.x, m_discsHi.x - kPinQueryMargin), std::max(hi.y, m_discsHi.y - kPinQueryMargin)};
    }
    GatherPins(lo, hi);
}

void PullRope::ApplyWrap(const PinDisc& disc, Vec3 bend, int side) {
    m_fullPinList.emplace_back(disc.transform);
    m_bendSides.push_back(side);
    AddPoint(bend);
    // Light the pin for this rope unless this rope already lights it. A pin lit by another rope
    // still records this one, so it stays lit when that other rope lets go.
    if (Pin* pin = disc.collider ? disc.collider->GetComponent<Pin>() : nullptr; pin && (!pin->IsOn() || !pin->IsSnappedBy(this))) {
        pin->ActivatePin(this);
    }
}

void PullRope::SyncBendSides() {
    // One side per bend point. Bends made by other means (a test's hand-built rope) get the side
    // their pin lies on.
    const auto& p = m_connectedPoints;
    size_t bends = p.size() >= 2 ? p.size() - 2 : 0;
    if (m_bendSides.size() > bends) m_bendSides.resize(bends);
    while (m_bendSides.size() < bends) {
        size_t i = m_bendSides.size() + 1;  // the bend's index in P
        D2 a = ToD(p[i - 1]), b = ToD(p[i]);
        D2 c = b;
        if (i - 1 < m_fullPinList.size() && m_fullPinList[i - 1]) c = ToD(m_fullPinList[i - 1]->position());
        double turn = Len(c - b) > 1e-9 ? Cross(b - a, c - b) : Turn(a, b, ToD(p[i + 1]));
        m_bendSides.push_back(turn >= 0 ? 1 : -1);
    }
}

bool PullRope::InPinList(const Pin* pin) const {
    // PinList only merges neighbours, so a pin is in it exactly when one of the entries is its
    // object; comparing transforms spares a component lookup per entry.
    const engine::Transform* t = pin->transform();
    return std::any_of(m_fullPinList.begin(), m_fullPinList.end(),
                       [t](const engine::ObjectPtr<engine::Transform>& e) { return e.get() == t; });
}

void PullRope::ReleaseLastBend() {
    if (m_fullPinList.empty()) return;
    engine::Transform* last = m_fullPinList.back().get();
    Pin* pin = last ? last->GetComponent<Pin>() : nullptr;
    m_fullPinList.pop_back();
    if (!m_bendSides.empty()) m_bendSides.pop_back();
    PopPoint();
    // The rope's own anchor pin stays lit for the whole pull, bent round or not.
    if (pin && !InPinList(pin) && !(pin == AnchorPin() && m_pulling)) pin->DeactivatePin(this);
}

void PullRope::ScrollTexture(float length) {
    if (engine::LineRenderer* line = m_ropeLine.get()) line->material()->mainTextureOffset = {-length, 0};
}

void PullRope::PlaceHandle(engine::Transform* handle, Vec3 pos) {
    handle->SetPosition(pos);
    m_connectedPoints.back() = CalculateOffset(pos) - kForward * kDepthOffset;
}

std::vector<Vec3> PullRope::HandlePath(Vec3 from, Vec3 target, float maxDistance) {
    m_discsValid = false;
    return MoveHandle(from, target, maxDistance);
}

void PullRope::TrackTarget(Vec2 target) {
    const Vec2 prev = m_targetKnown ? m_lastTarget : target;
    m_lastTarget = target;
    m_targetKnown = true;
    const Vec2 move = target - prev;
    const float length = move.magnitude();
    if (length < 1e-6f) return;
    const Vec2 dir = move / length;
    const Pin* own = AnchorPin();
    const engine::Transform* ownPin = own ? own->transform() : nullptr;
    for (const PinDisc& disc : m_discs) {
        if (disc.transform == ownPin) continue;
        const float zone = disc.radius + kHandleClearance;
        const bool wasIn = Vec2::Distance(prev, disc.centre) < zone, isIn = Vec2::Distance(target, disc.centre) < zone;
        if (!wasIn && isIn) {
            m_passPin = disc.transform;
            m_passHeading = dir;
            m_passInside = true;
            m_passTurn = 0;
        } else if (wasIn && !isIn && disc.transform == m_passPin.get()) {
            // Out again: a path that turned on its way over the pin went round it.
            const float turn = Vec2::Cross(m_passHeading, dir);
            const bool turned = Vec2::Dot(m_passHeading, dir) < kPassStraight;
            m_passInside = false;
            m_passTurn = !turned ? 0 : turn > 0 ? 1 : turn < 0 ? -1 : 0;
            m_passExit = std::atan2(target.y - disc.centre.y, target.x - disc.centre.x);
        } else if (!wasIn && !isIn) {
            float s = std::clamp(Vec2::Dot(disc.centre - prev, move) / (length * length), 0.0f, 1.0f);
            if (Vec2::Distance(prev + move * s, disc.centre) < zone) {  // straight over it in one step
                m_passPin = disc.transform;
                m_passInside = false;
                m_passTurn = 0;
            }
        }
    }
}

std::vector<Vec3> PullRope::MoveHandle(Vec3 from, Vec3 target, float maxDistance) {
    const Vec3 free = Vec3::MoveTowards(from, target, maxDistance);
    const float reach = Distance2D(from, free);
    if (reach <= 0) return {from, free};
    const Vec2 f(from);
    NeedPins({f.x - reach, f.y - reach}, {f.x + reach, f.y + reach});
    // The pins that may stop the handle: those it could reach this step (sliding round one can
    // lead it to another), but not the rope's own anchor pin, nor a pin the handle is inside
    // already (it leaves freely). A handle resting on the rim is not inside: the rim is where a
    // blocked move leaves it.
    const Pin* own = AnchorPin();
    const engine::Transform* ownPin = own ? own->transform() : nullptr;
    const Vec2 seg = Vec2(free) - f;
    bool onTheWay = false;
    std::vector<const PinDisc*> blockers;
    for (const PinDisc& disc : m_discs) {
        float zone = disc.radius + kHandleClearance;
        if (disc.transform == ownPin || Vec2::Distance(f, disc.centre) < zone - 1e-3f) continue;
        float s = std::clamp(Vec2::Dot(disc.centre - f, seg) / std::max(seg.sqrMagnitude(), 1e-12f), 0.0f, 1.0f);
        float d = Vec2::Distance(f + seg * s, disc.centre);
        if (d >= zone + reach) continue;
        onTheWay = onTheWay || d < zone;
        // On the rim of the pin the finger's path turned over: the handle goes round it first.
        onTheWay = onTheWay || (m_passTurn != 0 && disc.transform == m_passPin.get() && Vec2::Distance(f, disc.centre) < zone + 1e-3f);
        blockers.push_back(&disc);
    }
    // Nothing in the straight way: the handle goes straight.
    if (!onTheWay) return {from, free};
    // The pin of a dock the handle is heading for lets it in. Asked only of a pin the handle
    // runs into, once.
    std::vector<signed char> letsIn(blockers.size(), -1);
    auto admits = [&](size_t k) {
        if (letsIn[k] < 0) {
            const PinDisc* d = blockers[k];
            bool dock = false;
            if (Vec2::Distance(d->centre, Vec2(target)) <= m_radius + d->radius + kHandleClearance) {
                for (int i = 0; i < d->transform->childCount() && !dock; ++i) {
                    engine::Transform* child = d->transform->GetChild(i);
                    dock = child->gameObject()->activeInHierarchy() && IsDock(child->gameObject()) &&
                           Distance2D(child->position(), target) <= m_radius;
                }
            }
            letsIn[k] = dock ? 1 : 0;
        }
        return letsIn[k] == 1;
    };
    auto insideAny = [&](Vec2 q) {
        for (size_t k = 0; k < blockers.size(); ++k)
            if (Vec2::Distance(q, blockers[k]->centre) < blockers[k]->radius + kHandleClearance - 1e-4f && !admits(k)) return true;
        return false;
    };
    // Straight toward the target; a move that would enter a pin's zone goes as far as its rim and
    // the rest slides round the rim, toward the side the target lies on, until the way to the
    // target is clear of the pin (or, for a target inside the zone, to the rim's point nearest it).
    std::vector<Vec3> path{from};
    Vec2 pos = f;
    const Vec2 goal(target);
    float left = maxDistance;
    auto push = [&](Vec2 q) { path.push_back({q.x, q.y, Lerp3(from, free, 1 - left / std::max(maxDistance, 1e-6f)).z}); };
    for (int guard = 0; left > 1e-6f && guard < 64; ++guard) {
        Vec2 to = goal - pos;
        float dist = to.magnitude();
        if (dist < 1e-6f) break;
        float run = std::min(left, dist);
        Vec2 dir = to / dist;
        // The first zone the straight run enters, and where.
        const PinDisc* hit = nullptr;
        float enter = run;
        for (size_t k = 0; k < blockers.size(); ++k) {
            const PinDisc* d = blockers[k];
            float zone = d->radius + kHandleClearance;
            Vec2 e = pos - d->centre;
            float bq = Vec2::Dot(e, dir), cq = e.sqrMagnitude() - zone * zone;
            float disc = bq * bq - cq;
            if (disc <= 0 || bq >= 0) continue;  // missed, or moving away from it
            float t = -bq - std::sqrt(disc);
            if (t < -1e-4f || t >= enter || admits(k)) continue;
            enter = std::max(t, 0.0f);
            hit = d;
        }
        // On the rim of a pin the finger's path turned over: round it the way the path turned, to
        // where the finger left it, whether or not the way to the target is blocked.
        if (m_passTurn != 0 && (!hit || hit->transform != m_passPin.get())) {
            for (const PinDisc* d : blockers)
                if (d->transform == m_passPin.get() && Vec2::Distance(pos, d->centre) < d->radius + kHandleClearance + 1e-3f) {
                    hit = d;
                    enter = 0;
                }
        }
        pos = pos + dir * enter;
        left -= enter;
        if (!hit) {
            push(pos);
            break;
        }
        const float zone = hit->radius + kHandleClearance;
        Vec2 n = pos - hit->centre;
        float ln = n.magnitude();
        if (ln < 1e-6f) break;
        pos = hit->centre + n * (zone / ln);
        const bool passed = hit->transform == m_passPin.get();
        // The finger is over this pin: the handle waits on the rim until it has gone by.
        if (passed && m_passInside) {
            push(pos);
            break;
        }
        // How far round the rim the target comes into view: the short way, or, where the finger's
        // path turned on its way over the pin, round the pin the way it turned.
        constexpr double kTwoPi = 2 * 3.14159265358979323846;
        D2 rel = ToD(pos - hit->centre), tc = ToD(goal - hit->centre);
        double towards = std::remainder(std::atan2(tc.y, tc.x) - std::atan2(rel.y, rel.x), kTwoPi);
        double spread = Len(tc) > zone ? std::acos(zone / Len(tc)) : 0.0;
        double room = std::max(0.0, std::fabs(towards) - spread);
        if (passed && m_passTurn != 0) {
            // Round to where the finger left the pin.
            double toExit = std::remainder(m_passExit - std::atan2(rel.y, rel.x), kTwoPi);
            if ((toExit >= 0 ? 1 : -1) != m_passTurn) toExit += toExit >= 0 ? -kTwoPi : kTwoPi;
            towards = toExit;
            room = std::fabs(toExit);
        }
        double angle = std::min(static_cast<double>(left) / zone, room);
        if (passed && angle >= room) m_passTurn = 0;  // round it: the turn is spent
        if (angle <= 1e-6) {
            // The target is in view from here: the run only grazed the rim. A little of it goes
            // straight on, kept out of the zone.
            float graze = std::min(left, kSlideStep);
            Vec2 on = pos + dir * graze;
            Vec2 e = on - hit->centre;
            if (e.magnitude() < zone) on = hit->centre + e.normalized() * zone;
            if (insideAny(on)) break;
            left -= graze;
            pos = on;
            push(pos);
            continue;
        }
        // Round the rim in pieces short enough for the rope's sweep to follow it.
        const int pieces = std::max(1, static_cast<int>(std::ceil(angle * zone / kSlideStep)));
        const double stepAngle = (towards >= 0 ? angle : -angle) / pieces;
        const double cs = std::cos(stepAngle), sn = std::sin(stepAngle);
        D2 r = rel;
        bool wedged = false;
        for (int i = 0; i < pieces; ++i) {
            r = {r.x * cs - r.y * sn, r.x * sn + r.y * cs};
            Vec2 q = hit->centre + Vec2{static_cast<float>(r.x), static_cast<float>(r.y)};
            if (insideAny(q)) {  // wedged against a second pin: it stays there
                wedged = true;
                break;
            }
            left -= static_cast<float>(std::fabs(stepAngle)) * zone;
            pos = q;
            push(pos);
        }
        if (wedged) break;
    }
    if (path.size() == 1) path.push_back(from);
    return path;
}

int PullRope::LastBendSide() const { return m_bendSides.empty() ? 1 : m_bendSides.back(); }

void PullRope::SweepHandle(const std::vector<Vec3>& path) {
    m_discsValid = false;
    SweepPath(path);
}

void PullRope::SweepPath(const std::vector<Vec3>& path) {
    engine::Transform* handle = HandleTransform();
    if (!handle || path.empty() || m_connectedPoints.size() < 2) return;
    SyncBendSides();
    auto& p = m_connectedPoints;
    int events = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const D2 h0 = ToD(path[i - 1]), h1 = ToD(path[i]);
        const Vec2 lo{std::min(path[i - 1].x, path[i].x), std::min(path[i - 1].y, path[i].y)};
        const Vec2 hi{std::max(path[i - 1].x, path[i].x), std::max(path[i - 1].y, path[i].y)};
        double t = 0;
        while (events < kMaxSweepEvents) {
            // The rope's free part runs from its last bend (or the anchor) to the handle; over this
            // piece of the handle's path it sweeps the triangle of that point and the piece.
            const Vec3 last = p[p.size() - 2];
            NeedPins({std::min(lo.x, last.x), std::min(lo.y, last.y)}, {std::max(hi.x, last.x), std::max(hi.y, last.y)});
            const D2 b = ToD(last);
            const D2 h = h0 + (h1 - h0) * t;
            double best = 2;
            const PinDisc* caught = nullptr;
            // The last bend goes where its turn changes sign: the rope straightens past its pin.
            // The turn is linear in the handle's position, so the moment is exact.
            if (p.size() >= 3 && !m_bendSides.empty()) {
                const D2 a = ToD(p[p.size() - 3]);
                const double side = LastBendSide();
                const double f0 = side * Turn(a, b, h), f1 = side * Turn(a, b, h1);
                if (f0 < -kTurnEpsilon) best = t;
                else if (f1 < -kTurnEpsilon) best = t + (1 - t) * f0 / (f0 - f1);
            }
            for (const PinDisc& disc : m_discs) {
                double touch = FirstTouch(b, h0, h1, ToD(disc.centre), disc.radius, disc.radius + kHandleClearance, t);
                if (touch >= 0 && touch < best) {
                    best = touch;
                    caught = &disc;
                }
            }
            if (best > 1) break;
            ++events;
            t = best;
            const D2 at = h0 + (h1 - h0) * t;
            PlaceHandle(handle, {static_cast<float>(at.x), static_cast<float>(at.y), Lerp3(path[i - 1], path[i], static_cast<float>(t)).z});
            if (!caught) {
                ReleaseLastBend();
                continue;
            }
            const D2 c = ToD(caught->centre);
            const int side = Cross(at - b, c - b) >= 0 ? 1 : -1;
            const D2 bend = BendPoint(b, at, c, caught->radius, caught->radius + kBendPush, side);
            // The rope now runs from the last bend to the new one rather than to the handle. If
            // that straightens the last bend past its pin, the last bend goes first, and the line
            // from the bend before it is tested again.
            if (p.size() >= 3 && !m_bendSides.empty() && LastBendSide() * Turn(ToD(p[p.size() - 3]), b, bend) < 0) {
                ReleaseLastBend();
                continue;
            }
            // Turned toward the new bend, the line from the last bend may cut into the last
            // bend's own pin: the rope goes on round that pin first.
            if (p.size() >= 3 && !m_fullPinList.empty() && caught->transform != m_fullPinList.back().get()) {
                const PinDisc* own = nullptr;
                for (const PinDisc& d : m_discs)
                    if (d.transform == m_fullPinList.back().get()) own = &d;
                bool interior = false;
                if (own) {
                    const D2 oc = ToD(own->centre), u = bend - b;
                    const double uu = Dot(u, u), s = uu > 0 ? Dot(oc - b, u) / uu : 0;
                    interior = s > 0 && s < 1 && Len(b + u * s - oc) < own->radius;
                }
                if (interior) {
                    const int ownSide = LastBendSide();
                    const D2 more = BendPoint(b, bend, ToD(own->centre), own->radius, own->radius + kBendPush, ownSide);
                    const PinDisc disc = *own;
                    ApplyWrap(disc, {static_cast<float>(more.x), static_cast<float>(more.y), 0}, ownSide);
                    continue;
                }
            }
            const PinDisc disc = *caught;  // AddPoint may run queries of its own later
            ApplyWrap(disc, {static_cast<float>(bend.x), static_cast<float>(bend.y), 0}, side);
        }
    }
    PlaceHandle(handle, path.back());
}

void PullRope::FixedUpdate() {
    if (!m_checking || m_connectedPoints.size() < 2) return;
    engine::Transform* anchor = m_startPoint.get();
    engine::Transform* handle = HandleTransform();
    if (!anchor || !handle) return;
    auto& p = m_connectedPoints;
    p.front() = anchor->position() + kForward * kDepthOffset;
    p.back() = m_cursorPosition - kForward * kDepthOffset;

    float used = CalculateDistToCursor();
    PullRope* pair = m_pullRope.get();
    // Of a pair, the rope being pulled measures the shared budget for both rings (and markers):
    // the partner would measure the pulled rope from where its handle is rather than where it
    // heads, and the two rings would disagree.
    const bool partnerMeasures = !m_pulling && pair && pair->m_pulling && pair->m_pullRope.get() == this;
    if (!partnerMeasures) LengthUpdate(used);
    if (!m_pulling) {
        m_targetKnown = false;
        return;
    }
    if (pair && !pair->m_pulling && pair->m_pullRope.get() == this) pair->LengthUpdate(used);
    if (!m_isDocked && !m_wasDocked) LengthLimit(used);

    Vec3 from = handle->position();
    p.front() = anchor->position() + kForward * kDepthOffset;
    m_discsValid = false;
    std::vector<Vec3> path{from};
    if (m_cursorPosition != Vec3{}) {
        // An unauthored curve (no keys) would evaluate to 0 and freeze the handle; it means "no
        // shaping" instead.
        float c = m_movementCurve.length() > 0 ? m_movementCurve.Evaluate(0.5f * Vec3::Distance(from, m_cursorPosition)) : 1.0f;
        const float reach = engine::Time::deltaTime * m_movementSpeed * c;
        // One gathering of the pins for the whole step: round the rope's free end, the handle's
        // reach and the target's move.
        const Vec2 last(p[p.size() - 2]), target(m_cursorPosition), prev = m_targetKnown ? m_lastTarget : target;
        NeedPins({std::min({last.x, from.x - reach, prev.x, target.x}), std::min({last.y, from.y - reach, prev.y, target.y})},
                 {std::max({last.x, from.x + reach, prev.x, target.x}), std::max({last.y, from.y + reach, prev.y, target.y})});
        TrackTarget(target);
        path = MoveHandle(from, m_cursorPosition, reach);
    }
    SweepPath(path);
    GiveToLines(m_connectedPoints);
    ScrollTexture(CalculateRopeLength(m_connectedPoints));
}

// ---------------------------------------------------------------------------------------------
// Creation and input

void PullRope::Awake() {
    engine::Transform* handle = HandleTransform();
    if (engine::CircleCollider2D* range = m_range2D.get()) range->SetRadius(m_radius);
    if (m_handle) m_handleRigidbody = m_handle->GetComponent<engine::Rigidbody2D>();
    m_collisionMask = engine::LayerMask::GetMask({"Pins"});
    if (m_handle) m_ropeLine = m_handle->GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = m_ropeLine.get()) {
        line->startColor = m_ropeColor;
        line->endColor = m_ropeColor;
    }
    if (m_startPoint) {
        if (auto* sprite = m_startPoint->GetComponent<engine::SpriteRenderer>()) sprite->color = m_ropeColor;
    }
    // The handle covers the anchor at rest, so it carries the rope's colour too: ropes can be told
    // apart before they are grabbed.
    if (m_handle) {
        if (auto* knob = m_handle->GetComponent<engine::SpriteRenderer>()) knob->color = m_ropeColor;
    }
    // Both handles of a pair show that they share one budget (either rope may name the other).
    if (PullRope* pair = m_pullRope.get()) {
        if (engine::GameObject* mark = m_pairMark.get()) mark->SetActive(true);
        if (engine::GameObject* mark = pair->m_pairMark.get()) mark->SetActive(true);
    }
    if (LengthIndicator* indicator = m_lengthIndicator.get()) {
        indicator->color = engine::Color::white();
        if (auto* back = indicator->GetComponentInParent<engine::SpriteRenderer>()) back->color = {1, 1, 1, 0.15f};
        indicator->fillAmount = 1;
    }
    if (engine::LineRenderer* line = m_ropeLine.get()) line->SetEnabled(false);

    m_levelManager = engine::FindObjectOfType<RopeLevelController>();
    if (RopeLevelController* level = m_levelManager.get()) level->SetPullCount(0);

    if (engine::MaterialPtr skin = RopeGame::Current().RopeSkinMaterial()) {
        if (engine::LineRenderer* line = m_ropeLine.get()) line->SetSharedMaterial(skin);
    }
    if (handle) enterPoint = handle->position();
    // The no-target zero point would otherwise make a paired rope that was never grabbed measure
    // from its anchor to the world origin while its partner is pulled.
    if (handle) m_cursorPosition = handle->position();

    if (engine::LineRenderer* shadow = m_shadowsRenderer.get()) {
        shadow->transform()->SetPosition(kShadowOffset);
        shadow->transform()->SetRotation(engine::Quat::identity());
        shadow->material()->SetColor(kShadowColor);
    }

    HookSpeedModifier();
    RopeGame::Current().RopeCreated();

    SetLimitReached(false);
    if (PullRope* pair = m_pullRope.get()) pair->SetLimitReached(false);
}

void PullRope::HookSpeedModifier() {
    engine::GameObject* go = engine::GameObject::Find("SpeedModifier");
    engine::InputField* field = go ? go->GetComponent<engine::InputField>() : nullptr;
    if (!field) return;
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(m_movementSpeed));
    field->SetText(text);
    m_speedModifier = field;
    engine::ObjectPtr<PullRope> self(this);
    m_speedModifierListener = field->onValueChanged.AddListener([self](std::string value) {
        PullRope* rope = self.get();
        int speed = 0;
        if (rope && ParseDecimalInteger(value, speed)) rope->m_movementSpeed = static_cast<float>(speed);
    });
}

bool PullRope::ParseDecimalInteger(const std::string& text, int& out) {
    // Decimal digits with an optional sign, blanks around allowed; nothing else.
    size_t i = 0, n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
    if (i >= n) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i >= n) return false;
    long long value = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) return false;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return false;
    out = static_cast<int>(value);
    return true;
}

void PullRope::OnDestroy() {
    if (engine::InputField* field = m_speedModifier.get()) field->onValueChanged.RemoveListener(m_speedModifierListener);
}

void PullRope::EnsureRigidbody() {
    if (!m_handle) return;
    engine::Rigidbody2D* body = m_handleRigidbody.get();
    if (!body) {
        body = m_handle->AddComponent<engine::Rigidbody2D>();
        m_handleRigidbody = body;
    }
    body->gravityScale = 0;
}

void PullRope::RemoveRigidbody() {
    if (engine::Rigidbody2D* body = m_handleRigidbody.get()) engine::Object::Destroy(body);
}

void PullRope::OnMouseDown() {
    if (m_return.running()) return;
    if (RopeLevelController* level = m_levelManager.get(); level && level->TutorialActive()) return;
    engine::Camera* cam = engine::Camera::main();
    engine::Transform* handle = HandleTransform();
    if (!cam || !handle) return;
    Vec3 s = cam->WorldToScreenPoint(handle->position());
    Vec3 mouse = engine::Input::mousePosition();
    if (Vec2::Distance(Vec2(s), Vec2(mouse)) > kPressPixels) return;

    RemoveRigidbody();
    m_clicked = true;
    UnDock();
    if (engine::LineRenderer* line = m_ropeLine.get()) line->SetEnabled(true);
    m_startingPoint = {s.x, s.y, 0};
    m_startingOffset = handle->position() - cam->ScreenToWorldPoint({mouse.x, mouse.y, 0});
    m_cursorPosition = handle->position();
    if (engine::CircleCollider2D* col = m_circleCol.get()) col->SetTrigger(true);
    OnMouseClick.Invoke();
    if (Pin* own = AnchorPin()) own->ActivatePin(this);
}

void PullRope::OnMouseDrag() {
    if (!m_clicked || m_return.running()) return;
    EnsureRigidbody();
    OnMouseDraging.Invoke();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    Vec3 mouse = engine::Input::mousePosition();
    float depth = m_startPoint ? m_startPoint->position().z : 0.0f;
    Vec3 w = cam->ScreenToWorldPoint({mouse.x, mouse.y, depth});
    if (engine::Input::pointerKind() == engine::PointerKind::Mouse) {
        // A cursor hides nothing: the handle goes right under it, wherever on the ring it was
        // pressed, so letting go with the cursor on a dock drops the handle there.
        m_cursorPosition = {w.x, w.y, w.z + m_startingOffset.z};
    } else {
        // A finger would cover the handle: the target keeps where the handle was pressed and
        // sits half a unit above the finger.
        m_cursorPosition = w + m_startingOffset + Vec3{0, kTargetAboveFinger, 0};
    }
}

bool PullRope::IsDock(const engine::GameObject* go) {
    if (!go || !go->CompareTag("Dock")) return false;
    std::string lower = go->name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find("dock") != std::string::npos || go->name == "Handle";
}

void PullRope::OnMouseUp() {
    if (!m_clicked) return;
    m_clicked = false;
    engine::Transform* handle = HandleTransform();
    std::vector<engine::Collider2D*> around;
    if (handle) around = engine::Physics2D::OverlapCircleAll(Vec2(handle->position()), m_radius);
    RemoveRigidbody();
    for (engine::Collider2D* col : around) {
        if (!IsDock(col->gameObject())) continue;
        if (!m_isDocked && !m_wasDocked && m_pulling) Dock(col->transform());
        break;
    }
    StartCoroutine(FinishMouseUp());
}

// ---------------------------------------------------------------------------------------------
// Release and return

engine::Coroutine PullRope::FinishMouseUp() {
    if (m_return.running()) co_return;
    engine::ObjectPtr<PullRope> self(this);
    if (m_isDocked) {
        while (HandleTransform() && Vec3::Distance(HandleTransform()->position(), m_cursorPosition) > kSettleDistance) {
            co_await engine::NextFrame();
            if (!self) co_return;
        }
    }
    if (engine::Transform* handle = HandleTransform()) handle->SetPosition(m_cursorPosition);
    m_pulling = false;
    m_checking = false;
    if (PullRope* pair = m_pullRope.get()) {
        pair->m_checking = false;
        pair->SetLimitReached(CalculateDistToCursor() > m_ropeLength);
    }
    if (m_isDocked) DockedRescan();
    if (engine::CircleCollider2D* col = m_circleCol.get()) col->SetTrigger(false);
    OnMouseRelease.Invoke();
    if (!self) co_return;
    if (m_isDocked) {
        RemoveForDocking(false);
        // The per-step update measured the rope with its end at the target and has stopped for
        // both ropes of a pair; the trimmed rope is what stays, so both rings show it.
        ShowSharedBudget();
        const auto& p = m_connectedPoints;
        if (m_lastPin && p.size() >= 2) {
            Vec3 last = p[p.size() - 2];
            Vec3 v = last - m_lastPin->position();
            enterPoint = last - v * kReentryFactor;
        }
    } else {
        SetLimitReached(CalculateDistToCursor() > m_ropeLength);
        engine::CoroutineHandle started = StartCoroutine(ReturnRope());
        // A return that ended in its first step has already cleared m_return; keep it clear.
        if (started.running()) m_return = started;
    }
}

engine::Coroutine PullRope::ReturnRope() {
    engine::ObjectPtr<PullRope> self(this);
    while (m_returning) {
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    ReturnGuard guard{self};
    m_returning = true;
    guard.armed = true;
    // A docked rope sent back (the hint system returns every rope) walks its bends releasing
    // one entry each, so the list must follow the bends again. It lights nothing on its way
    // home: a hint has just put out the required pins and they stay out.
    RestoreBendPins(false);
    bool ignore = false;
    if (m_handle) {
        if (auto* body = m_handle->GetComponent<engine::Rigidbody2D>()) body->SetKinematic(true);
    }
    // Fetched again after every wait: only handles are kept across frames.
    engine::Transform* handle = HandleTransform();
    auto& P = m_connectedPoints;
    int index = static_cast<int>(P.size()) - 1;
    const int physicsIndex = static_cast<int>(m_physics.size());
    std::vector<Vec3> tempPoints = P;
    std::vector<Vec3> points(static_cast<size_t>(physicsIndex), tempPoints.empty() ? Vec3{} : tempPoints.back());
    const float totalLength = CalculateRopeLength(P);
    float time = totalLength > kReturnLongRope ? kReturnMaxSeconds : totalLength / kReturnSpeed;

    auto tailPosition = [&](int i) {
        engine::Transform* t = m_physics[static_cast<size_t>(i)].get();
        return t ? t->position() : (handle ? handle->position() : Vec3{});
    };
    auto drawTail = [&]() {
        std::vector<Vec3> drawn(tempPoints.begin(), tempPoints.end() - (tempPoints.empty() ? 0 : 1));
        std::vector<Vec3> tail = SmoothLine(points, kSmoothSegment);
        drawn.insert(drawn.end(), tail.begin(), tail.end());
        GiveToLines(drawn);
        return drawn;
    };

    while (index > 0 && handle) {
        index = std::min(index, static_cast<int>(P.size()) - 1);
        if (index <= 0) break;
        float deltaTime = 0;
        float segment = Vec3::Distance(P[static_cast<size_t>(index)], P[static_cast<size_t>(index - 1)]);
        bool walkedOff = false;
        while (segment < kShortSegment) {
            index -= 1;
            if (index < 1) {
                ignore = true;
                walkedOff = true;
                break;
            }
            segment = Vec3::Distance(P[static_cast<size_t>(index)], P[static_cast<size_t>(index - 1)]);
            tempPoints.pop_back();
            ReleaseLastBend();
        }
        if (walkedOff) break;
        const float segmentSpeed = totalLength / segment;
        while (deltaTime < 1) {
            float dt = engine::Time::deltaTime;
            index = std::min(index, static_cast<int>(P.size()) - 1);
            Vec3 from = P[static_cast<size_t>(index)], to = P[static_cast<size_t>(index - 1)];
            Vec3 at = Lerp3(from, to, deltaTime);
            if (static_cast<size_t>(index) < tempPoints.size()) tempPoints[static_cast<size_t>(index)] = at;
            handle->SetPosition(at);
            if (physicsIndex > 0) {
                points[0] = to;
                for (int i = 0; i + 1 < physicsIndex; ++i)
                    points[static_cast<size_t>(i + 1)] = Lerp3(points[static_cast<size_t>(i + 1)], tailPosition(i), dt * kTailFollow);
                if (engine::Transform* end = TailEnd()) end->SetPosition(tailPosition(physicsIndex - 1));
            }
            ScrollTexture(CalculateRopeLength(drawTail()));
            deltaTime += time > 0 ? dt / time * segmentSpeed : 1.0f;
            co_await engine::NextFrame();
            if (!self || !(handle = HandleTransform())) co_return;
        }
        ReleaseLastBend();
        index -= 1;
        if (!tempPoints.empty()) tempPoints.pop_back();
        co_await engine::NextFrame();
        if (!self || !(handle = HandleTransform())) co_return;
    }

    if (handle && m_startPoint) handle->SetPosition(m_startPoint->position());
    time = 0;
    bool done = ignore || physicsIndex == 0 || !handle;
    while (!done) {
        float dt = engine::Time::deltaTime;
        if (time < kTailSettleSeconds) {
            for (int i = 0; i + 1 < physicsIndex; ++i)
                points[static_cast<size_t>(i + 1)] = Lerp3(points[static_cast<size_t>(i + 1)], tailPosition(i), dt * kTailFollow);
            time += dt;
        } else {
            for (auto& pt : points) pt = Vec3::MoveTowards(pt, handle->position(), dt * kTailGather);
        }
        if (engine::Transform* end = TailEnd()) end->SetPosition(points.back());
        drawTail();
        if (Vec3::Distance(points.back(), handle->position()) < kTailDone) done = true;
        co_await engine::NextFrame();
        if (!self || !(handle = HandleTransform())) co_return;
    }
    guard.armed = false;
    FinishReturn();
}

void PullRope::FinishReturn() {
    for (Pin* pin : PinList())
        if (pin && pin->IsOn()) pin->DeactivatePin(this);
    m_fullPinList.clear();
    m_bendSides.clear();
    m_bendPinsAtDock.clear();
    m_rescanned = false;
    Vec3 home = transform()->position();
    m_connectedPoints = {home, home};
    GiveToLines(m_connectedPoints);
    // The whole budget, less what a paired rope still uses; its ring shows the same.
    ShowSharedBudget();
    if (engine::LineRenderer* line = m_ropeLine.get()) line->SetEnabled(false);
    if (engine::Transform* handle = HandleTransform()) {
        m_cursorPosition = handle->position();
        enterPoint = handle->position();
    }
    if (engine::Transform* end = TailEnd()) end->SetLocalPosition({0, 0, 0});
    if (m_handle) {
        if (auto* body = m_handle->GetComponent<engine::Rigidbody2D>()) body->SetKinematic(false);
    }
    if (Pin* own = AnchorPin()) own->DeactivatePin(this);
    m_return = {};
    m_returning = false;
    OnReturned.Invoke();
    if (PullRope* pair = m_pullRope.get()) {
        SetLimitReached(false);
        pair->SetLimitReached(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Docking

void PullRope::Dock(engine::Transform* pin) {
    if (!pin || !m_startPoint) return;
    float length = CalculateRopeLength(m_connectedPoints);
    if (length < kShortPull && Vec3::Distance(pin->position(), m_startPoint->position()) < kSameSpot) return;
    // Another rope's dock: the level can never be won with this rope in it.
    if (const DockMark* mark = pin->GetComponent<DockMark>(); mark && !mark->Admits(this)) {
        RopeGame::Current().DockRefused();
        OnDockRefused.Invoke();
        return;
    }
    if (Pin* owner = pin->GetComponentInParent<Pin>()) owner->RangeLeft(nullptr);
    m_wasDocked = true;
    m_lastPin = pin->parent();
    m_isDocked = true;
    if (PullRope* pair = m_pullRope.get()) pair->m_checking = true;
    Vec3 at = pin->position();
    m_cursorPosition = {at.x, at.y, 0};
    RopeGame::Current().RopeDocked();
}

void PullRope::DockedRescan() {
    // The scan below describes the docked rope for the win check; the pin of each bend is kept
    // aside so that the list can follow the bends again once the rope leaves the dock.
    m_bendPinsAtDock = m_fullPinList;
    m_bendPinsAtDock.resize(std::min(m_bendPinsAtDock.size(), m_connectedPoints.size() >= 2 ? m_connectedPoints.size() - 2 : 0));
    m_rescanned = true;
    for (const auto& t : m_fullPinList) {
        if (!t) continue;
        if (Pin* pin = t->GetComponent<Pin>()) pin->DeactivatePin(this);
    }
    m_fullPinList.clear();
    for (const Vec3& point : m_connectedPoints) {
        engine::Collider2D* col = engine::Physics2D::OverlapCircle(Vec2(point), kRescanRadius, m_collisionMask);
        if (!col) continue;
        m_fullPinList.emplace_back(col->transform());
        if (Pin* pin = col->GetComponent<Pin>()) pin->ActivatePin(this);
    }
    m_fullPinList.emplace_back(m_lastPin.get());
}

void PullRope::RestoreBendPins(bool lightBends) {
    if (!m_rescanned) return;
    m_rescanned = false;
    std::vector<engine::ObjectPtr<engine::Transform>> scanned = std::move(m_fullPinList);
    m_fullPinList = std::move(m_bendPinsAtDock);
    m_bendPinsAtDock.clear();
    // One entry per bend point, in order, as while pulling.
    size_t bends = m_connectedPoints.size() >= 2 ? m_connectedPoints.size() - 2 : 0;
    if (m_fullPinList.size() > bends) m_fullPinList.resize(bends);
    // The pins the scan lit that no bend wraps go out (the rope's own anchor pin is lit for the
    // whole pull and is left alone); for a pull, the pins the bends wrap are lit.
    Pin* own = AnchorPin();
    for (const auto& t : scanned) {
        Pin* pin = t ? t->GetComponent<Pin>() : nullptr;
        if (pin && pin != own && pin->IsOn() && !InPinList(pin)) pin->DeactivatePin(this);
    }
    if (!lightBends) return;
    for (const auto& t : m_fullPinList) {
        Pin* pin = t ? t->GetComponent<Pin>() : nullptr;
        if (pin && (!pin->IsOn() || !pin->IsSnappedBy(this))) pin->ActivatePin(this);
    }
}

void PullRope::RemoveForDocking(bool checkAll) {
    auto& p = m_connectedPoints;
    if (p.size() < 2) return;
    if (engine::Transform* handle = HandleTransform()) p.back() = CalculateOffset(handle->position()) - kForward * kDepthOffset;
    if (m_fullPinList.empty() || !m_lastPin) {
        GiveToLines(p);
        return;
    }
    const int count = static_cast<int>(p.size());
    int n = count;
    Vec3 dockPin = m_lastPin->position();
    for (int i = checkAll ? count - 1 : count - 2; i >= 2; --i) {
        float d = Distance2D(p[static_cast<size_t>(i)], dockPin);
        if (d < kHugDock) {
            n -= 1;
            continue;
        }
        if (d > kLeaveDock) break;
    }
    std::vector<Vec3> trimmed(p.begin(), p.begin() + (n - 1));
    trimmed.push_back(m_cursorPosition);
    // The dropped points are the last bends; their pins go from the kept list with them.
    if (m_bendPinsAtDock.size() > static_cast<size_t>(n - 2)) m_bendPinsAtDock.resize(static_cast<size_t>(n - 2));
    p = std::move(trimmed);
    if (m_bendSides.size() > static_cast<size_t>(n - 2)) m_bendSides.resize(static_cast<size_t>(n - 2));
    GiveToLines(p);
}

void PullRope::UnDock() {
    EnsureRigidbody();
    if (engine::Transform* handle = HandleTransform()) handle->SetPosition(enterPoint);
    // After a docked re-scan: back to one entry per bend (the scan's entry for the dock's pin
    // goes with the rest). Without one, the list already follows the bends but for trailing
    // entries of the dock's pin.
    const bool restored = m_rescanned;
    RestoreBendPins(true);
    if (engine::Transform* lastPin = m_lastPin.get()) {
        if (!restored) {
            while (!m_fullPinList.empty() && m_fullPinList.back().get() == lastPin) m_fullPinList.pop_back();
        }
        Pin* pin = lastPin->GetComponent<Pin>();
        if (pin && pin->IsOn() && !InPinList(pin)) pin->DeactivatePin(this);
        if (pin) {
            pin->ChangeColliders(false);
            pin->ChangeColliders(true);
        }
    }
    if (m_unDock.running()) StopCoroutine(m_unDock);
    m_unDock = StartCoroutine(UnDockCoroutine());
    m_pulling = true;
    if (RopeLevelController* level = m_levelManager.get()) level->SetPullCount(level->PullCount() + 1);
    m_checking = true;
    if (PullRope* pair = m_pullRope.get()) pair->m_checking = true;
}

engine::Coroutine PullRope::UnDockCoroutine() {
    m_wasDocked = false;
    m_isDocked = false;
    co_await engine::NextFrame();
}

// ---------------------------------------------------------------------------------------------

void PullRope::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("ConnectedPoints", m_connectedPoints);
    v.Field("RopeLine", m_ropeLine);
    v.Field("FullPinList", m_fullPinList);
    v.Field("m_bendSides", m_bendSides);
    v.Field("IsDocked", m_isDocked);
    v.Field("requiredPins", requiredPins);
    v.Field("m_startPoint", m_startPoint);
    v.Field("m_lengthIndicator", m_lengthIndicator);
    v.Field("m_ropeLength", m_ropeLength);
    v.Field("m_limitReached", m_limitReached);
    v.Field("m_handle", m_handle);
    v.Field("m_pullRope", m_pullRope);
    v.Field("m_ropeColor", m_ropeColor);
    v.Field("m_shadowsRenderer", m_shadowsRenderer);
    v.Field("m_movementCurve", m_movementCurve);
    v.Field("m_physics", m_physics);
    v.Field("m_radius", m_radius);
    v.Field("m_movementSpeed", m_movementSpeed);
    v.Field("m_circleCol", m_circleCol);
    v.Field("m_range2D", m_range2D);
    v.Field("m_pairMark", m_pairMark);
    v.Field("m_levelManager", m_levelManager);
    v.Field("m_lastPin", m_lastPin);
    v.Field("m_startingPoint", m_startingPoint);
    v.Field("m_startingOffset", m_startingOffset);
    v.Field("m_cursorPosition", m_cursorPosition);
    v.Field("m_collisionMask", m_collisionMask);
    v.Field("m_pulling", m_pulling);
    v.Field("m_wasDocked", m_wasDocked);
    v.Field("m_checking", m_checking);
    v.Field("m_clicked", m_clicked);
    v.Field("m_returning", m_returning);
    if (v.dumping()) {
        // Running sequences show as whether they run.
        bool unDock = m_unDock.running(), ret = m_return.running();
        v.Field("m_unDock", unDock);
        v.Field("m_return", ret);
    }
    v.Field("enterPoint", enterPoint);
    v.Field("m_handleRigidbody", m_handleRigidbody);
    v.Field("m_bendPinsAtDock", m_bendPinsAtDock);
    v.Field("m_rescanned", m_rescanned);
}

ENGINE_REGISTER_COMPONENT(PullRope);
