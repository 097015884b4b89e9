// RopeTail: follow-the-leader links.
#include "rope/rope_tail.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

// Places the links on the leader at start, then each frame walks them in order, measuring each
// against the already moved one ahead.
void RopeTail::Start() { Gather(); }

void RopeTail::Gather() {
    if (!leader) return;
    for (auto& link : links)
        if (link) link->SetPosition(leader->position());
}

void RopeTail::Update() {
    if (!leader) return;
    engine::Vec3 ahead = leader->position();
    // Capped at 1 so a long frame cannot overshoot: slack 6 over 0.5 s gives 3, cut to 1.
    float pull = std::clamp(slack * engine::Time::deltaTime, 0.0f, 1.0f);
    for (auto& link : links) {
        if (!link) continue;
        engine::Vec3 p = link->position();
        engine::Vec3 d = p - ahead;
        float dist = d.magnitude();
        // At spacing 0.12 and dist 0.24 the offset is halved, leaving the link 0.12 away.
        if (dist > spacing) p = ahead + d * (spacing / dist);
        p = p + (ahead - p) * pull;
        link->SetPosition(p);
        ahead = p;
    }
}

void RopeTail::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("leader", leader);
    v.Field("links", links);
    v.Field("spacing", spacing);
    v.Field("slack", slack);
}

ENGINE_REGISTER_COMPONENT(RopeTail);
