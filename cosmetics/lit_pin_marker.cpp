// LitPinMarker: follows the pin's lit state.
#include "cosmetics/lit_pin_marker.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/pin.h"

// Each LateUpdate copies the pin's lit state onto the mark's enabled flag; a missing pin counts as
// unlit, so the mark is hidden, not left showing.
ENGINE_REGISTER_COMPONENT(LitPinMarker);

void LitPinMarker::LateUpdate() {
    Pin* p = pin.get();
    if (engine::SpriteRenderer* m = mark.get()) m->SetEnabled(p && p->IsOn());
}

void LitPinMarker::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("pin", pin);
    v.Field("mark", mark);
}
