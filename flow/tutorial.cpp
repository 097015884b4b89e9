// Tutorial: creation, the demo line's per-step update, the drag clip's release, the reset, the
// waiting loop, and hiding and showing on the ropes' events.
#include "flow/tutorial.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

using engine::Vec2;
using engine::Vec3;

namespace {
// The line starts behind the start point and ends in front of the handle, as a rope does.
const Vec3 kDepth{0, 0, 0.1f};
constexpr float kOnTarget = 0.01f;
constexpr float kGlideRate = 10.0f;
// Same margins as the rope's wrap and unwrap casts: the wrap cast stops short of the handle so
// a pin touching the handle is not wrapped yet; bend points sit just outside the pin.
constexpr float kWrapMargin = 0.17f;
constexpr float kBendPush = 0.02f;
constexpr float kUnwrapRadius = 0.02f;
constexpr float kUnwrapOvershoot = 0.1f;
// A bend within half a degree of straight (on the positive side) is kept.
constexpr float kStraightAngle = 179.5f;
constexpr float kRimFactor = 0.25f;
constexpr float kRadToDeg = 57.29578f;
// A rope's handle closer than this to its anchor is home.
constexpr float kHome = 0.01f;

float Distance2D(Vec3 a, Vec3 b) { return Vec2::Distance(Vec2(a), Vec2(b)); }

// Signed shortest difference from angle a to angle b, degrees, in (-180, 180].
float DeltaAngle(float a, float b) {
    float d = engine::Mathf::Repeat360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

Pin* AnchorPinOf(PullRope* rope) { return rope ? rope->GetComponentInChildren<Pin>() : nullptr; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void Tutorial::Awake() {
    // The finger's authored pose, restored on every reset.
    if (engine::Animator* finger = m_fingerAnimator.get()) {
        engine::Transform* t = finger->transform();
        m_position = t->localPosition();
        m_euler = t->localEulerAngles();
        m_scale = t->localScale();
    }
    m_animator = GetComponent<engine::Animator>();
    RopeLine = GetComponent<engine::LineRenderer>();
    m_collisionMask = engine::LayerMask::GetMask({"Pins"});

    m_ropes.clear();
    for (PullRope* rope : engine::FindObjectsOfType<PullRope>()) m_ropes.emplace_back(rope);
    m_pins.clear();
    for (Pin* pin : engine::FindObjectsOfType<Pin>()) m_pins.emplace_back(pin);
    for (const auto& ropePtr : m_ropes) {
        PullRope* rope = ropePtr.get();
        rope->OnMouseClick.AddListener(this, &Tutorial::HideTutorial);
        rope->OnReturned.AddListener(this, &Tutorial::ShowTutorial);
    }

    const std::string where = gameObject()->path();
    if (!m_startPoint) engine::Log::Error("Tutorial '" + where + "': m_startPoint is not set");
    if (!m_handle) engine::Log::Error("Tutorial '" + where + "': m_handle is not set");
    if (!m_snappingPoint) engine::Log::Error("Tutorial '" + where + "': m_snappingPoint is not set");
    if (!m_animator) engine::Log::Error("Tutorial '" + where + "': no Animator with the drag clip on the object");
}

void Tutorial::Start() {
    // The anchor pins are lit here rather than in Awake: a pin created after the tutorial in the
    // same scene builds its skin visual in its own Awake, and would show it unlit.
    LightAnchorPins();
    StartCoroutine(Wait());
}

void Tutorial::OnDestroy() {
    for (const auto& ropePtr : m_ropes) {
        if (PullRope* rope = ropePtr.get()) {
            rope->OnMouseClick.RemoveListener(this, &Tutorial::HideTutorial);
            rope->OnReturned.RemoveListener(this, &Tutorial::ShowTutorial);
        }
    }
}

void Tutorial::LightAnchorPins() {
    for (const auto& ropePtr : m_ropes) {
        PullRope* rope = ropePtr.get();
        if (Pin* anchor = AnchorPinOf(rope)) anchor->ActivatePin(rope);
    }
}

void Tutorial::LightForEveryRope(Pin* pin) {
    for (const auto& ropePtr : m_ropes)
        if (PullRope* rope = ropePtr.get()) pin->ActivatePin(rope);
}

// ---------------------------------------------------------------------------------------------
// The demo line

Vec3 Tutorial::CalculateOffset(Vec3 pos) const {
    if (ConnectedPoints.size() < 2) return pos;
    Vec3 prev = ConnectedPoints[ConnectedPoints.size() - 2];
    float scale = m_handle ? m_handle->localScale().x : 1.0f;
    return pos + (prev - pos).normalized() * (kRimFactor * scale);
}

void Tutorial::GiveToLine() {
    if (engine::LineRenderer* line = RopeLine.get()) line->SetPositions(ConnectedPoints);
}

void Tutorial::AddPoint(Vec3 pos) {
    Vec3 handle = m_handle ? m_handle->position() : pos;
    std::vector<Vec3> next(ConnectedPoints.begin(), ConnectedPoints.end() - 1);
    next.push_back(pos);
    next.push_back(Vec3{});
    // Stored first, so the new end is measured toward pos.
    ConnectedPoints = std::move(next);
    ConnectedPoints.back() = CalculateOffset(handle) - kDepth;
    GiveToLine();
}

void Tutorial::PopPoint() {
    if (ConnectedPoints.size() < 3) return;  // no bend to remove
    Vec3 handle = m_handle ? m_handle->position() : Vec3{};
    ConnectedPoints.resize(ConnectedPoints.size() - 1);  // the old end goes; the newest bend is overwritten
    ConnectedPoints.back() = CalculateOffset(handle) - kDepth;
    GiveToLine();
}

void Tutorial::FixedUpdate() {
    engine::Transform* handle = m_handle.get();
    engine::Transform* start = m_startPoint.get();
    engine::Transform* target = m_snappingPoint.get();
    if (!handle || !start) return;
    if (target && Vec3::Distance(handle->position(), target->position()) < kOnTarget) {
        handle->SetPosition(target->position());
        m_wait = true;
        return;
    }
    if (m_released && target)
        handle->SetPosition(Vec3::Lerp(handle->position(), target->position(), engine::Time::fixedDeltaTime * kGlideRate));
    if (ConnectedPoints.size() < 2) ConnectedPoints = {Vec3{}, Vec3{}};

    const Vec3 handlePos = handle->position();
    ConnectedPoints.front() = start->position() + kDepth;
    ConnectedPoints.back() = CalculateOffset(handlePos) - kDepth;
    const Vec3 prev = ConnectedPoints[ConnectedPoints.size() - 2];
    const Vec2 dir = Vec2((handlePos - prev).normalized()).normalized();
    const float dist = Distance2D(prev, handlePos);
    GiveToLine();

    // Wrap: the first pin between the last bend and the handle gets a bend just outside it.
    const float reach = dist - kWrapMargin;
    if (reach > 0 && dir != Vec2{}) {
        engine::RaycastHit2D hit = engine::Physics2D::Raycast(Vec2(prev), dir, reach, m_collisionMask);
        if (hit) {
            Vec3 q{hit.point.x, hit.point.y, 0};
            Vec3 u = (q - hit.transform()->position()).normalized();
            q.x += u.x * kBendPush;
            q.y += u.y * kBendPush;
            AddPoint(q);
            if (Pin* pin = hit.collider->GetComponent<Pin>()) LightForEveryRope(pin);
        }
    }

    // Unwrap: the newest bend goes once the handle has a clear view back to the middle of the
    // segment before it, unless the bend is (within half a degree) straight.
    const size_t n = ConnectedPoints.size();
    if (n < 3) return;
    const Vec3 a = ConnectedPoints[n - 1] - ConnectedPoints[n - 2];
    const Vec3 b = ConnectedPoints[n - 3] - ConnectedPoints[n - 2];
    const float delta = DeltaAngle(std::atan2(a.y, a.x) * kRadToDeg, std::atan2(b.y, b.x) * kRadToDeg);
    const Vec3 mid = (ConnectedPoints[n - 3] + ConnectedPoints[n - 2]) * 0.5f;
    const Vec3 e = ConnectedPoints[n - 1] - mid;
    const float length = e.magnitude();
    engine::RaycastHit2D back;
    if (length > 0) {
        Vec2 backDir = Vec2(e / length * -1.0f).normalized();
        back = engine::Physics2D::CircleCast(Vec2(handle->position()), kUnwrapRadius, backDir, length + kUnwrapOvershoot,
                                             m_collisionMask);
    }
    if (delta < kStraightAngle && (!back || !back.collider->GetComponent<Pin>())) PopPoint();
}

// ---------------------------------------------------------------------------------------------
// The cycle

void Tutorial::Release() {
    m_released = true;
    if (engine::Animator* drag = m_animator.get()) drag->SetEnabled(false);
    if (engine::Animator* finger = m_fingerAnimator.get()) finger->SetTrigger("Start");
    if (engine::Transform* target = m_snappingPoint.get())
        if (Pin* pin = target->GetComponent<Pin>()) LightForEveryRope(pin);
}

void Tutorial::Reset() {
    if (engine::Animator* finger = m_fingerAnimator.get()) {
        finger->SetTrigger("Reset");
        engine::Transform* t = finger->transform();
        t->SetLocalPosition(m_position);
        t->SetLocalEulerAngles(m_euler);
        t->SetLocalScale(m_scale);
    }
    m_wait = false;
    if (engine::Animator* drag = m_animator.get()) {
        drag->SetEnabled(true);
        drag->Play(kDragState, 0);
        drag->Update(0.0f);  // the first pose now, not on the next frame
    }
    ConnectedPoints = {Vec3{}, Vec3{}};
    m_released = false;
    if (m_handle && m_startPoint) m_handle->SetPosition(m_startPoint->position());
    GiveToLine();  // two points; the next physics step puts them on the start and the handle

    for (const auto& pinPtr : m_pins) {
        Pin* pin = pinPtr.get();
        if (!pin) continue;
        for (const auto& ropePtr : m_ropes) {
            if (PullRope* rope = ropePtr.get()) pin->DeactivatePin(rope);
            pin->RangeLeft(nullptr);
        }
    }
    LightAnchorPins();
}

engine::Coroutine Tutorial::Wait() {
    for (;;) {
        if (m_wait) {
            co_await engine::Seconds(m_seconds);
            Reset();
        }
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// Hiding and showing

void Tutorial::HideTutorial() {
    // Already hidden: a second reset would put out pins that a docked rope lights.
    if (!gameObject()->activeSelf()) return;
    StopAllCoroutines();
    Reset();
    gameObject()->SetActive(false);
}

bool Tutorial::AnyRopeAway() const {
    for (const auto& ropePtr : m_ropes) {
        const PullRope* rope = ropePtr.get();
        if (!rope) continue;
        if (rope->m_clicked || rope->m_pulling || rope->m_returning) return true;
        // A docked rope keeps its handle on the dock. The docked flag alone is not enough: a
        // rope pulled home from a dock by a hint still reads as docked until it is grabbed.
        if (rope->m_handle && rope->m_startPoint &&
            Vec3::Distance(rope->m_handle->transform()->position(), rope->m_startPoint->position()) > kHome)
            return true;
    }
    return false;
}

void Tutorial::ShowTutorial() {
    if (gameObject()->activeSelf()) return;  // showing already, its waiting loop runs
    if (AnyRopeAway()) return;
    gameObject()->SetActive(true);
    if (gameObject()->activeInHierarchy()) StartCoroutine(Wait());
}

// ---------------------------------------------------------------------------------------------

void Tutorial::RegisterMessages(engine::MessageTable& table) {
    table.Add("Release", &Tutorial::Release, engine::MessageVisibility::Public);
}

void Tutorial::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("ConnectedPoints", ConnectedPoints);
    v.Field("RopeLine", RopeLine);
    v.Field("m_startPoint", m_startPoint);
    v.Field("m_handle", m_handle);
    v.Field("m_snappingPoint", m_snappingPoint);
    v.Field("m_seconds", m_seconds);
    v.Field("m_fingerAnimator", m_fingerAnimator);
    v.Field("m_ropes", m_ropes);
    v.Field("m_pins", m_pins);
    v.Field("m_collisionMask", m_collisionMask);
    v.Field("m_released", m_released);
    v.Field("m_wait", m_wait);
    v.Field("m_animator", m_animator);
    v.Field("m_position", m_position);
    v.Field("m_euler", m_euler);
    v.Field("m_scale", m_scale);
}

ENGINE_REGISTER_COMPONENT(Tutorial);
