// RestorePurchasesButton: hidden at creation; the dormant restore handlers.
#include "services/restore_purchases_button.h"

#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/button.h"
#include "services/vela_wrapper.h"

namespace Corvane {

// Ties a button's clickable state to the store's billing readiness. Enabling the object reads the
// current state and subscribes to later changes, disabling it unsubscribes, and a click requests a
// restore whose success turns the button off. Awake deactivates the object, so something else has
// to activate it before a player can click.
void RestorePurchasesButton::Awake() {
    gameObject()->SetActive(false);
}

void RestorePurchasesButton::OnEnable() {
    if (!VelaWrapper::HasStore()) {  // nothing to restore from
        gameObject()->SetActive(false);
        return;
    }
    // Read the present state here, since the listener added below only hears later reports.
    if (engine::Button* b = button.get())
        b->interactable = VelaWrapper::Instance()->IsBillingReady();
    VelaWrapper::OnBillingReady.AddListener(this,
                                            &RestorePurchasesButton::VelaWrapperOnOnBillingReady);
}

void RestorePurchasesButton::OnDisable() {
    VelaWrapper::OnBillingReady.RemoveListener(
        this, &RestorePurchasesButton::VelaWrapperOnOnBillingReady);
}

void RestorePurchasesButton::VelaWrapperOnOnBillingReady(bool result) {
    // A true result makes the button clickable again even after a successful restore disabled it.
    if (engine::Button* b = button.get()) b->interactable = result;
}

void RestorePurchasesButton::OnClick() {
    // The answer can come after the button is destroyed, so the callback holds a checked pointer,
    // not a raw this.
    engine::ObjectPtr<RestorePurchasesButton> self = this;
    VelaWrapper::Instance()->RequestRestorePurchases(true).Done(
        [self](const PurchaseResult& result) {
            // A failed restore leaves the button as it was, so the player can retry.
            if (!result.success) return;
            if (RestorePurchasesButton* r = self.get())
                if (engine::Button* b = r->button.get()) b->interactable = false;
        });
}

void RestorePurchasesButton::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("button", button);
}

void RestorePurchasesButton::RegisterMessages(engine::MessageTable& table) {
    table.Add("OnClick", &RestorePurchasesButton::OnClick, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(RestorePurchasesButton);

}  // namespace Corvane
