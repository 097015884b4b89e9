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
// The wrap cast stops this short of the handle so that a pin touching the handle itself is not
// wrapped until the handle has moved past it.
constexpr float kWrapMargin = 0.17f;
// A bend point sits this far outside the pin's surface, so the next cast from it starts clear.
constexpr float kBendPush = 0.02f;
// A new bend on the same pin as the last bend and this close to it is that bend again (only a
// line straight through the pin's centre gives one; a line that clips the pin's rim gives a
// bend further round it).
constexpr float kSameBend = 0.001f;
// How far into that pin the cast resumes: inside it, short of any pin's far side.
constexpr float kPastSamePin = 0.01f;
// The handle's motion within a step is tested in pieces of at most this length: less than a
// pin's width (0.24) and the wrap margin, so no pin fits between two pieces' lines.
constexpr float kSweepStep = 0.1f;
// Halvings that narrow a hit down to where in its piece it happens (a 32nd of a piece).
constexpr int kSweepRefinements = 5;
// Bounds the work of one step however many pins a long jump crosses.
constexpr int kMaxSweepIterations = 256;
constexpr float kUnwrapRadius = 0.02f;
constexpr float kUnwrapOvershoot = 0.1f;
// A bend within half a degree of straight (on the positive side) is kept.
constexpr float kStraightAngle = 179.5f;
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

bool PullRope::FindWrap(Vec3 handlePos, WrapHit& out) const {
    if (m_connectedPoints.size() < 2) return false;
    Vec3 prev = m_connectedPoints[m_connectedPoints.size() - 2];
    Vec2 dir = Vec2((handlePos - prev).normalized()).normalized();
    float reach = Distance2D(prev, handlePos) - kWrapMargin;
    if (reach <= 0 || dir == Vec2{}) return false;
    engine::Transform* lastPin = m_fullPinList.empty() ? nullptr : m_fullPinList.back().get();
    auto bendFor = [](const engine::RaycastHit2D& hit) {
        Vec3 h{hit.point.x, hit.point.y, 0};
        Vec3 bend = h + (h - hit.transform()->position()).normalized() * kBendPush;
        bend.z = 0;
        return bend;
    };
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(Vec2(prev), dir, reach, m_collisionMask);
    if (!hit) return false;
    Vec3 bend = bendFor(hit);
    // The rope already bends there: a line from a bend to a handle straight behind its pin hits
    // that pin again at the bend's own spot, and would add the same bend every step. That pin is
    // skipped, not the line: the cast goes on from inside it (a cast does not report the collider
    // it starts in), so a pin further along is still caught.
    if (hit.transform() == lastPin && Distance2D(bend, prev) < kSameBend) {
        float along = Vec2::Distance(Vec2(prev), hit.point) + kPastSamePin;
        if (along >= reach) return false;
        hit = engine::Physics2D::Raycast(Vec2(prev) + dir * along, dir, reach - along, m_collisionMask);
        if (!hit || hit.transform() == lastPin) return false;
        bend = bendFor(hit);
    }
    engine::Transform* hitTransform = hit.transform();
    out.transform = hitTransform;
    out.collider = hit.collider;
    out.bend = bend;
    return true;
}

void PullRope::ApplyWrap(const WrapHit& hit) {
    m_fullPinList.emplace_back(hit.transform);
    AddPoint(hit.bend);
    // Light the pin for this rope unless this rope already lights it. A pin lit by another rope
    // still records this one, so it stays lit when that other rope lets go.
    if (Pin* pin = hit.collider ? hit.collider->GetComponent<Pin>() : nullptr; pin && (!pin->IsOn() || !pin->IsSnappedBy(this))) {
        pin->ActivatePin(this);
    }
}

bool PullRope::WrapTest() {
    engine::Transform* handle = HandleTransform();
    WrapHit hit;
    if (!handle || !FindWrap(handle->position(), hit)) return false;
    ApplyWrap(hit);
    return true;
}

bool PullRope::UnwrapTest() {
    const auto& p = m_connectedPoints;
    size_t n = p.size();
    engine::Transform* handle = HandleTransform();
    if (n < 3 || !handle || m_fullPinList.empty()) return false;
    Vec3 f = p[n - 1] - p[n - 2];
    Vec3 hv = p[n - 3] - p[n - 2];
    float a = std::atan2(f.y, f.x) * 57.29578f;
    float b = std::atan2(hv.y, hv.x) * 57.29578f;
    float angle = engine::Mathf::Repeat360(b - a);
    if (angle > 180) angle -= 360;
    if (!(angle < kStraightAngle)) return false;
    Vec3 mid = (p[n - 3] + p[n - 2]) * 0.5f;
    Vec3 m = p[n - 1] - mid;
    float len = m.magnitude();
    if (len > 0) {
        Vec2 dir = Vec2(m / len * -1.0f).normalized();
        engine::RaycastHit2D hit =
            engine::Physics2D::CircleCast(Vec2(handle->position()), kUnwrapRadius, dir, len + kUnwrapOvershoot, m_collisionMask);
        if (hit && hit.collider->GetComponent<Pin>()) return false;
    }
    ReleaseLastBend();
    return true;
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
    PopPoint();
    if (pin && !InPinList(pin)) pin->DeactivatePin(this);
}

void PullRope::ScrollTexture(float length) {
    if (engine::LineRenderer* line = m_ropeLine.get()) line->material()->mainTextureOffset = {-length, 0};
}

void PullRope::PlaceHandle(engine::Transform* handle, Vec3 pos) {
    handle->SetPosition(pos);
    m_connectedPoints.back() = CalculateOffset(pos) - kForward * kDepthOffset;
}

void PullRope::SweepHandle(Vec3 from, Vec3 to) {
    engine::Transform* handle = HandleTransform();
    if (!handle) return;
    // The handle travels up to half a unit a step, and a jump can be longer: casting only from
    // where it ends would let the line sweep over a pin without touching it. The motion is cut
    // into pieces shorter than a pin is wide, so every pin the line crosses is hit at some piece,
    // and a hit is narrowed down to where it first happens, so the pins are wrapped in the order
    // the line meets them.
    const int pieces = std::max(1, static_cast<int>(std::ceil(Distance2D(from, to) / kSweepStep)));
    const float piece = 1.0f / static_cast<float>(pieces);
    auto at = [&](float t) { return t >= 1 ? to : Lerp3(from, to, t); };
    float t = 0;
    for (int guard = 0; t < 1 && guard < kMaxSweepIterations; ++guard) {
        float next = std::min(1.0f, t + piece);
        WrapHit hit;
        if (FindWrap(at(next), hit)) {
            float lo = t, hi = next;
            for (int k = 0; k < kSweepRefinements; ++k) {
                float mid = 0.5f * (lo + hi);
                WrapHit earlier;
                if (FindWrap(at(mid), earlier)) {
                    hi = mid;
                    hit = earlier;
                } else {
                    lo = mid;
                }
            }
            PlaceHandle(handle, at(hi));
            ApplyWrap(hit);
            t = hi;  // stay here: the new last segment may cross a pin behind this one
            continue;
        }
        PlaceHandle(handle, at(next));
        UnwrapTest();
        t = next;
    }
    if (t < 1) PlaceHandle(handle, to);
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
    if (!m_pulling) return;
    if (pair && !pair->m_pulling && pair->m_pullRope.get() == this) pair->LengthUpdate(used);
    if (!m_isDocked && !m_wasDocked) LengthLimit(used);

    Vec3 from = handle->position();
    Vec3 to = from;
    if (m_cursorPosition != Vec3{}) {
        // An unauthored curve (no keys) would evaluate to 0 and freeze the handle; it means "no
        // shaping" instead.
        float c = m_movementCurve.length() > 0 ? m_movementCurve.Evaluate(0.5f * Vec3::Distance(from, m_cursorPosition)) : 1.0f;
        to = Vec3::MoveTowards(from, m_cursorPosition, engine::Time::deltaTime * m_movementSpeed * c);
    }
    p.front() = anchor->position() + kForward * kDepthOffset;
    SweepHandle(from, to);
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
    Vec3 w = cam->ScreenToWorldPoint({mouse.x, mouse.y, depth}) + m_startingOffset;
    m_cursorPosition = w + Vec3{0, kTargetAboveFinger, 0};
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
    // one entry each, so the list must follow the bends again.
    RestoreBendPins();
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

void PullRope::RestoreBendPins() {
    if (!m_rescanned) return;
    m_rescanned = false;
    std::vector<engine::ObjectPtr<engine::Transform>> scanned = std::move(m_fullPinList);
    m_fullPinList = std::move(m_bendPinsAtDock);
    m_bendPinsAtDock.clear();
    // One entry per bend point, in order, as while pulling.
    size_t bends = m_connectedPoints.size() >= 2 ? m_connectedPoints.size() - 2 : 0;
    if (m_fullPinList.size() > bends) m_fullPinList.resize(bends);
    // The pins the scan lit that no bend wraps go out (the rope's own anchor pin is lit for the
    // whole pull and is left alone); the pins the bends wrap are lit.
    Pin* own = AnchorPin();
    for (const auto& t : scanned) {
        Pin* pin = t ? t->GetComponent<Pin>() : nullptr;
        if (pin && pin != own && pin->IsOn() && !InPinList(pin)) pin->DeactivatePin(this);
    }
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
    GiveToLines(p);
}

void PullRope::UnDock() {
    EnsureRigidbody();
    if (engine::Transform* handle = HandleTransform()) handle->SetPosition(enterPoint);
    // After a docked re-scan: back to one entry per bend (the scan's entry for the dock's pin
    // goes with the rest). Without one, the list already follows the bends but for trailing
    // entries of the dock's pin.
    const bool restored = m_rescanned;
    RestoreBendPins();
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
