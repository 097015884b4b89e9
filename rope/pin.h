// Pin: a peg on the board. Ropes wrap around pins and light them; a pin shows the chosen pin
// skin, glows while lit, can carry a hint marker and a range marker, and can switch its colliders
// off for a moment so a handle can leave a dock on it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/persistent_event.h"

namespace engine {
class Collider2D;
class GameObject;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
}  // namespace engine

class PullRope;
class Pin;

// Raised with a pin. Listeners come from code, or from content as calls to named handlers, which
// receive the pin's object path as their argument.
class PinEvent : public engine::Event<Pin*> {
public:
    std::vector<engine::PersistentCall> persistentCalls;
    void Invoke(Pin* pin) const;
};
using BoolEvent = engine::PersistentEvent<bool>;

class Pin : public engine::Behaviour {
    ENGINE_COMPONENT(Pin)
public:
    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on) { m_isOn = on; }

    PinEvent OnActivatePin;  // raised with the pin on every ActivatePin
    BoolEvent OnRange;       // true: a handle came into range; false: range left

    std::vector<engine::ObjectPtr<engine::Collider2D>> _colliders;  // switched by ChangeColliders
    std::vector<engine::ObjectPtr<PullRope>> ropesSnapped;          // ropes lighting the pin, each once
    engine::ObjectPtr<engine::GameObject> m_range;                  // optional range marker
    engine::ObjectPtr<engine::SpriteRenderer> m_spriterender;       // plain sprite (no skin)
    engine::ObjectPtr<engine::ParticleSystem> hintParticle;         // hint marker
    engine::ObjectPtr<engine::GameObject> pinGlow;                  // shown while lit
    engine::CoroutineHandle m_enableCollidersCoroutine;             // pending collider re-enable
    engine::Color m_defaultColor;                                   // skin material colour at creation
    engine::Color m_defaultEmission;                                // its "_EmissionColor" at creation
    engine::ObjectPtr<engine::Renderer> m_renderer;                 // the skin visual's renderer
    bool m_hintActive = false;

    bool GetRopesSnapped() const { return !ropesSnapped.empty(); }
    void ActivatePin(PullRope* rope);
    void DeactivatePin(PullRope* rope);
    void ActivateHint();
    // false: colliders off now; true: colliders back on after 0.1 s (unless called again first).
    void ChangeColliders(bool state);
    engine::Coroutine EnableCollidersCoroutine();

    // Range entered: only a collider tagged "Player", and only with a range marker. Called by
    // the PinRange trigger below the pin; contacts with the pin's own solid collider are not
    // range contacts, so the pin takes no trigger callbacks of its own.
    void RangeEntered(engine::Collider2D* other);
    // Range left. The leaving collider is not examined: docking and the tutorial call this with
    // null to hide the marker.
    void RangeLeft(engine::Collider2D* other = nullptr);

    // Creation: the pin skin when the application root exists, else the plain sprite.
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // Whether `rope` is among ropesSnapped.
    bool IsSnappedBy(const PullRope* rope) const;

private:
    void ApplyLitColours();
    void RestoreColours();
    void SetHintLayer(const char* layerName);

    bool m_isOn = false;
};

template <>
struct engine::FieldCodec<PinEvent, void> {
    static void Load(const FieldJson& j, PinEvent& v, FieldVisitor& visitor) {
        FieldCodec<std::vector<PersistentCall>>::Load(j, v.persistentCalls, visitor);
    }
    static FieldJson Dump(PinEvent& v, FieldVisitor& visitor) {
        return FieldCodec<std::vector<PersistentCall>>::Dump(v.persistentCalls, visitor);
    }
};
