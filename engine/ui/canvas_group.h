// CanvasGroup: fades a UI subtree and switches its interactivity and pointer blocking. Nested
// groups multiply their alpha and AND their flags, unless a group ignores its parents.
#pragma once

#include <string>

#include "engine/ui/ui_behaviour.h"

namespace engine {

class GameObject;

class CanvasGroup : public UIBehaviour {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    float alpha = 1;
    // Controls below are usable (buttons click, fields focus).
    bool interactable = true;
    // Graphics below take the pointer; when false the pointer passes through to what lies under.
    bool blocksRaycasts = true;
    // Groups above this one stop counting.
    bool ignoreParentGroups = false;

    // The combined state of the enabled groups on `go` and above it.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Combined(const GameObject* go);
    // Folds one object's groups into the state carried down from its parent.
    static State Apply(const GameObject* go, State parent);

    void SetAlpha(const std::string& value);  // message form, for content bindings
    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
