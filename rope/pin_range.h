// PinRange: sits on a pin's range trigger, a child object kept off the "Pins" layer so that rope
// casts never see it, and hands the trigger's contacts to the pin above it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class Pin;

class PinRange : public engine::Behaviour {
    ENGINE_COMPONENT(PinRange)
public:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::ObjectPtr<Pin> pin_;
};
