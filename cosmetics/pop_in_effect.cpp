// PopInEffect: the pop-in scale and burst of a shown effect object.
#include "cosmetics/pop_in_effect.h"

#include <algorithm>

#include "cosmetics/sounds.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

// Restarts a short grow animation, with a particle burst and a sound, on every enable. Awake must
// record the authored scale before ApplyScale first changes it. Each later scale is computed from
// that record, so repeated shows do not compound.
void PopInEffect::Awake() {
    _fullScale = transform()->localScale();
}

void PopInEffect::OnEnable() {
    _elapsed = 0;
    ApplyScale();
    // Clearing first drops particles left from an earlier show.
    if (engine::ParticleSystem* ps = burst.get()) {
        ps->Clear();
        ps->Emit(burstCount);
    }
    if (!sound.empty()) Sounds::Play(sound, 0.7f);
}

void PopInEffect::Update() {
    if (_elapsed >= duration) return;
    _elapsed += engine::Time::deltaTime;
    ApplyScale();
}

void PopInEffect::ApplyScale() {
    // With duration 0.3, 0.15 s gives t = 0.5. A zero duration skips the division and shows full
    // size at once.
    const float t = duration > 0 ? std::min(1.0f, _elapsed / duration) : 1.0f;
    const float k = t >= 1 ? 1.0f : scaleCurve.Evaluate(t);
    transform()->SetLocalScale(_fullScale * k);
}

void PopInEffect::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("duration", duration);
    v.Field("scaleCurve", scaleCurve);
    v.Field("burst", burst);
    v.Field("burstCount", burstCount);
    v.Field("sound", sound);
}

ENGINE_REGISTER_COMPONENT(PopInEffect);
