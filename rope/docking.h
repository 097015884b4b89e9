// Docking: sits on a rope's handle and passes the pointer events of the handle's collider to the
// rope, so the player grabs a rope by its handle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class PullRope;

class Docking : public engine::Behaviour {
    ENGINE_COMPONENT(Docking)
public:
    engine::ObjectPtr<PullRope> rope;  // the first PullRope on this object or its ancestors

    void Awake() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
