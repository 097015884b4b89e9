// PinRange: forwards trigger contacts to the owning pin.
#include "rope/pin_range.h"

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "rope/pin.h"

// Contacts without a pin above are dropped. Both kinds are passed on unfiltered; the pin itself
// checks the tag when something enters.
void PinRange::Awake() { pin_ = GetComponentInParent<Pin>(); }

void PinRange::OnTriggerEnter2D(engine::Collider2D* other) {
    if (Pin* pin = pin_.get()) pin->RangeEntered(other);
}

void PinRange::OnTriggerExit2D(engine::Collider2D* other) {
    if (Pin* pin = pin_.get()) pin->RangeLeft(other);
}

ENGINE_REGISTER_COMPONENT(PinRange);
