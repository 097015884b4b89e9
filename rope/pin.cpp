// Pin: skin, lit state, glow, hint and range markers, and the collider pause.
#include "rope/pin.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "engine/scene/project_settings.h"
#include "rope/pull_rope.h"
#include "rope/rope_game.h"

namespace {
// Keeps a pin's look in step with the ropes on it. Awake hangs the skin below the pin and
// remembers its material colours. ActivatePin adds a rope to ropesSnapped and lights the pin;
// DeactivatePin removes one and puts the colours back once no live rope is left. Separately,
// ChangeColliders drops the colliders for a moment when a rope leaves a dock, and the range calls
// show or hide the range marker.
constexpr float kCollidersOffSeconds = 0.1f;
// Skin templates are authored lying on their side; this turns them to face the board.
constexpr engine::Vec3 kSkinRotation{0, -90, 90};
const engine::Color32 kLitEmission{145, 145, 145, 255};
}  // namespace

// Content calls run before the listeners added in code. A null pin gives them an empty path.
void PinEvent::Invoke(Pin* pin) const {
    if (!persistentCalls.empty()) {
        std::string path = pin ? pin->gameObject()->path() : std::string();
        auto calls = persistentCalls;  // a call may change the list
        for (auto& c : calls) c.Invoke(path);
    }
    // The qualified name reaches the base's listeners; a plain Invoke(pin) would call this method
    // again without end.
    engine::Event<Pin*>::Invoke(pin);
}

void Pin::Awake() {
    engine::PrefabRef skin = RopeGame::Current().PinSkinTemplate();
    engine::GameObject* visual = skin ? engine::Instantiate(skin, transform()) : nullptr;
    // On this path m_renderer stays null, so the lit and restored colours change nothing, while
    // lit state, events and glow still work.
    if (!visual) {
        // A catalog entry without a usable template: keep the plain sprite rather than no pin.
        if (m_spriterender) m_spriterender->SetEnabled(true);
        return;
    }
    engine::Transform* vt = visual->transform();
    vt->SetLocalRotation(engine::Quat::Euler(kSkinRotation));
    m_renderer = visual->GetComponentInChildren<engine::Renderer>(true);
    if (engine::Renderer* r = m_renderer.get()) {
        // Must be read before the pin is first lit: RestoreColours writes these values back, and
        // would otherwise keep the lit look.
        m_defaultColor = r->material()->color();
        m_defaultEmission = r->material()->GetColor("_EmissionColor");
    }
    if (m_range) {
        if (auto* sr = m_range->GetComponent<engine::SpriteRenderer>()) sr->color = engine::Color::white();
        vt->SetLocalScale({2.5f, 1, 2.5f});
        vt->SetLocalPosition({0, -0.65f, 0.15f});
    } else {
        vt->SetLocalScale({2.5f, 2.5f, 2.5f});
        vt->SetLocalPosition({0, -0.65f, 0.55f});
    }
    if (m_spriterender) m_spriterender->SetEnabled(false);
}

// A null rope would match an entry whose rope is gone, so ActivatePin drops dead entries and tests
// for null first.
bool Pin::IsSnappedBy(const PullRope* rope) const {
    return std::any_of(ropesSnapped.begin(), ropesSnapped.end(),
                       [rope](const engine::ObjectPtr<PullRope>& r) { return r.get() == rope; });
}

void Pin::ApplyLitColours() {
    if (engine::Renderer* r = m_renderer.get()) {
        r->material()->SetColor(engine::Color::white());
        r->material()->SetColor("_EmissionColor", kLitEmission);
    }
}

void Pin::RestoreColours() {
    if (engine::Renderer* r = m_renderer.get()) {
        r->material()->SetColor(m_defaultColor);
        r->material()->SetColor("_EmissionColor", m_defaultEmission);
    }
}

void Pin::SetHintLayer(const char* layerName) {
    if (!hintParticle) return;
    int layer = engine::ProjectSettings::NameToLayer(layerName);
    if (layer >= 0) hintParticle->gameObject()->SetLayer(layer);
}

void Pin::ActivatePin(PullRope* rope) {
    // Ropes that were destroyed read as null; drop them so the lit state follows live ropes.
    std::erase_if(ropesSnapped, [](const engine::ObjectPtr<PullRope>& r) { return !r.alive(); });
    if (rope && !IsSnappedBy(rope)) ropesSnapped.emplace_back(rope);
    ApplyLitColours();
    // Reported only when the pin goes from dark to lit. If ropes A and B both wrap it, PinLit runs
    // once but OnActivatePin twice; the pin stays lit when A leaves and goes dark when B does.
    if (!m_isOn) RopeGame::Current().PinLit();
    m_isOn = true;
    if (m_hintActive) SetHintLayer("HideLayer");
    // Listeners already see the pin lit and the rope listed, but the glow comes on after them.
    OnActivatePin.Invoke(this);
    if (pinGlow) pinGlow->SetActive(true);
}

void Pin::DeactivatePin(PullRope* rope) {
    if (!m_isOn) return;
    std::erase_if(ropesSnapped, [rope](const engine::ObjectPtr<PullRope>& r) { return !r.alive() || r.get() == rope; });
    if (ropesSnapped.empty()) {
        RestoreColours();
        m_isOn = false;
        if (pinGlow) pinGlow->SetActive(false);
    }
    if (m_hintActive) SetHintLayer("Default");
}

void Pin::ActivateHint() {
    if (hintParticle) hintParticle->gameObject()->SetActive(true);
    m_hintActive = true;
}

void Pin::ChangeColliders(bool state) {
    // At most one re-enable is pending. PullRope::UnDock calls false, then true: the colliders go
    // off at once and return 0.1 s later. A false during the wait cancels it, and they stay off
    // until the next true.
    if (m_enableCollidersCoroutine.running()) StopCoroutine(m_enableCollidersCoroutine);
    m_enableCollidersCoroutine = {};
    if (state) {
        m_enableCollidersCoroutine = StartCoroutine(EnableCollidersCoroutine());
    } else {
        for (auto& c : _colliders)
            if (c) c->SetEnabled(false);
    }
}

engine::Coroutine Pin::EnableCollidersCoroutine() {
    co_await engine::Seconds(kCollidersOffSeconds);
    for (auto& c : _colliders)
        if (c) c->SetEnabled(true);
}

void Pin::RangeEntered(engine::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Player") || !m_range) return;
    m_range->SetActive(true);
    OnRange.Invoke(true);
}

// The marker's current state is not checked, so leaving twice, as when docking hides it and the
// handle's collider then exits, raises OnRange(false) twice.
void Pin::RangeLeft(engine::Collider2D* /*other*/) {
    if (!m_range) return;
    m_range->SetActive(false);
    OnRange.Invoke(false);
}

void Pin::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("IsOn", m_isOn);
    v.Field("OnActivatePin", OnActivatePin);
    v.Field("OnRange", OnRange);
    v.Field("_colliders", _colliders);
    v.Field("ropesSnapped", ropesSnapped);
    v.Field("m_range", m_range);
    v.Field("m_spriterender", m_spriterender);
    v.Field("hintParticle", hintParticle);
    v.Field("pinGlow", pinGlow);
    // A running coroutine can't be loaded back, so a dump only shows whether one is pending.
    if (v.dumping()) {
        bool pending = m_enableCollidersCoroutine.running();
        v.Field("m_enableCollidersCoroutine", pending);
    }
    v.Field("m_defaultColor", m_defaultColor);
    v.Field("m_defaultEmission", m_defaultEmission);
    v.Field("m_renderer", m_renderer);
    v.Field("m_hintActive", m_hintActive);
}

ENGINE_REGISTER_COMPONENT(Pin);
