// DockMark: sits on a dock and names the rope that ends there: the dock's sprite is tinted with
// that rope's colour, and only that rope docks in it (PullRope::Dock asks). A dock without a
// rope stays neutral, and any rope may dock there.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class PullRope;

class DockMark : public engine::Behaviour {
    ENGINE_COMPONENT(DockMark)
public:
    engine::ObjectPtr<PullRope> rope;  // the rope this dock belongs to (set by the level tool)

    // Whether this rope may dock here: the dock's own rope, or any rope when it has none.
    bool Admits(const PullRope* candidate) const;

    // In Start, not Awake: the rope's colour is read once every object of the scene exists.
    void Start() override;
    // Tints the dock's sprite with the rope's colour now (Start calls it).
    void ApplyColor();
    void VisitFields(engine::FieldVisitor& v) override;
};
