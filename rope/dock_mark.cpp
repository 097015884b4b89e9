// DockMark: the dock's tint.
#include "rope/dock_mark.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/pull_rope.h"

// Ties a dock to its rope in two ways: ApplyColor copies the rope's hue to the dock's sprite, and
// Admits answers PullRope::Dock before a rope may end here. Both read the same rope reference, and
// without one the sprite is left as it is.
void DockMark::Start() { ApplyColor(); }

void DockMark::ApplyColor() {
    PullRope* owner = rope.get();
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!owner || !sprite) return;
    engine::Color c = owner->GetRopeColor();
    c.a = sprite->color.a;  // the rope's hue; the dock keeps its own opacity
    sprite->color = c;
}

bool DockMark::Admits(const PullRope* candidate) const {
    const PullRope* owner = rope.get();
    return !owner || owner == candidate;
}

void DockMark::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rope", rope);
}

ENGINE_REGISTER_COMPONENT(DockMark);
