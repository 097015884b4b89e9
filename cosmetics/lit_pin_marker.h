// LitPinMarker: the shape cue on a pin (a ring with a check mark) shown exactly while the pin is
// lit, so a lit pin reads without telling colours apart. Added by AccessibilityApplier.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class SpriteRenderer;
}
class Pin;

class LitPinMarker : public engine::Behaviour {
    ENGINE_COMPONENT(LitPinMarker)
public:
    engine::ObjectPtr<Pin> pin;
    engine::ObjectPtr<engine::SpriteRenderer> mark;

    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
