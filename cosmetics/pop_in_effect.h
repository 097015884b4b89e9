// PopInEffect: each time its object is shown it grows from nothing to its authored size along a
// curve (a small overshoot reads as a "pop"), fires a burst from a particle system and plays its
// sound.
#pragma once

#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class FieldVisitor;
class ParticleSystem;
}  // namespace engine

class PopInEffect : public engine::Behaviour {
    ENGINE_COMPONENT(PopInEffect)
  public:
    float duration = 0.3f;  // seconds from nothing to full size
    // Scale factor over normalised time 0..1.
    engine::AnimationCurve scaleCurve{{{0, 0}, {0.6f, 1.25f}, {1, 1}}};
    engine::ObjectPtr<engine::ParticleSystem> burst;  // emits burstCount particles at each show
    int burstCount = 14;
    std::string sound;  // a clip played at each show ("sounds/star.wav"); empty: silent

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Seconds since the object was last shown (the pop is over after `duration`).
    float elapsed() const { return _elapsed; }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void ApplyScale();
    engine::Vec3 _fullScale{1, 1, 1};
    float _elapsed = 0;
};
