// DockMark: sits on a dock and shows which rope should end there, by tinting the dock's sprite
// with that rope's colour. A dock without a rope stays neutral (any rope may dock there).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class PullRope;

class DockMark : public engine::Behaviour {
    ENGINE_COMPONENT(DockMark)
public:
    engine::ObjectPtr<PullRope> rope;  // the rope this dock belongs to (set by the level tool)

    // In Start, not Awake: the rope's colour is read once every object of the scene exists.
    void Start() override;
    // Tints the dock's sprite with the rope's colour now (Start calls it).
    void ApplyColor();
    void VisitFields(engine::FieldVisitor& v) override;
};
