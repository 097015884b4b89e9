// CanvasGroup: combining nested groups.
#include "engine/ui/canvas_group.h"

#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Works out the alpha, interactivity and pointer blocking that reach an object. Apply folds in one
// object's groups, for walks that go down the tree, and Combined finds the same state for a lone
// object by climbing to its ancestors and applying them from the top.
ENGINE_REGISTER_COMPONENT(CanvasGroup);

CanvasGroup::State CanvasGroup::Apply(const GameObject* go, State s) {
    UiParts scratch;
    for (CanvasGroup* g : UiParts::Of(go, scratch).groups) {
        if (!g->enabled()) continue;
        // Drops all that was gathered so far, including earlier groups on this object. A parent
        // alpha of 0.5 and a group of 0.4 give 0.2, or 0.4 when the group ignores its parents.
        if (g->ignoreParentGroups) s = State{};
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

CanvasGroup::State CanvasGroup::Combined(const GameObject* go) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        chain.push_back(o);
        bool stops = false;
        UiParts scratch;
        for (CanvasGroup* g : UiParts::Of(o, scratch).groups)
            if (g->enabled() && g->ignoreParentGroups) stops = true;
        if (stops) break;
    }
    State s;
    // The chain runs from the object upwards, so it is folded backwards: a reset must come before
    // the groups below it.
    for (size_t i = chain.size(); i-- > 0;) s = Apply(chain[i], s);
    return s;
}

void CanvasGroup::SetAlpha(const std::string& value) {
    // Text that does not start with a number gives 0.
    alpha = std::strtof(value.c_str(), nullptr);
}

void CanvasGroup::RegisterMessages(MessageTable& t) {
    t.Add("SetAlpha", &CanvasGroup::SetAlpha, MessageVisibility::Public);
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
