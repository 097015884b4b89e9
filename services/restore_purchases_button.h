// RestorePurchasesButton: the restore-purchases button. It hides its own object when created and
// nothing shows it again; its handlers are those the button would run if it were shown.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Button;
class FieldVisitor;
class MessageTable;
}  // namespace engine

namespace Corvane {

class RestorePurchasesButton : public engine::Behaviour {
    ENGINE_COMPONENT(RestorePurchasesButton)
  public:
    engine::ObjectPtr<engine::Button> button;  // set in content; not looked up by code

    void Awake() override;
    // Follows billing readiness while active.
    void OnEnable() override;
    void OnDisable() override;
    void VelaWrapperOnOnBillingReady(bool result);
    // Asks for a restore (showing the no-connection overlay when offline); a successful
    // restore makes the button non-interactable. Bound in content, not by code.
    void OnClick();

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);
};

}  // namespace Corvane
