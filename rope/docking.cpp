// Docking: pointer forwarding from the handle to its rope.
#include "rope/docking.h"

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/pull_rope.h"

// Looks up the rope once and hands it each press, drag and release unfiltered. The rope decides
// what counts: it ignores drags and releases until it has accepted a press. Without a rope the
// events are dropped.
void Docking::Awake() { rope = GetComponentInParent<PullRope>(); }

void Docking::OnMouseDown() {
    if (PullRope* r = rope.get()) r->OnMouseDown();
}

void Docking::OnMouseDrag() {
    if (PullRope* r = rope.get()) r->OnMouseDrag();
}

void Docking::OnMouseUp() {
    if (PullRope* r = rope.get()) r->OnMouseUp();
}

void Docking::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rope", rope);
}

ENGINE_REGISTER_COMPONENT(Docking);
