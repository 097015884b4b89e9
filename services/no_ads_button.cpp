// NoAdsButton: the purchase click and the clickable state.
#include "services/no_ads_button.h"

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "services/vela_wrapper.h"

namespace Corvane {

void NoAdsButton::Awake() {
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.get()) b->onClick.AddListener(this, &NoAdsButton::OnClick);
}

void NoAdsButton::OnEnable() {
    RefreshButtonState();
    // Nothing to buy where there is no store (the desktop build): the button stays out of sight
    // rather than showing disabled for ever.
    if (!VelaWrapper::HasStore()) {
        gameObject()->SetActive(false);
        return;
    }
    VelaWrapper::OnBillingReady.AddListener(this, &NoAdsButton::VelaWrapperOnOnBillingReady);
}

void NoAdsButton::OnDisable() {
    VelaWrapper::OnBillingReady.RemoveListener(this, &NoAdsButton::VelaWrapperOnOnBillingReady);
}

void NoAdsButton::VelaWrapperOnOnBillingReady(bool /*result*/) {
    RefreshButtonState();
}

void NoAdsButton::RefreshButtonState() {
    engine::Button* b = button.get();
    if (!b) return;
    VelaWrapper* wrapper = VelaWrapper::Instance();
    // IsPurchased is not asked while billing is not ready.
    b->interactable = wrapper->IsBillingReady() && !wrapper->IsPurchased(kItemId);
}

void NoAdsButton::OnClick() {
    engine::ObjectPtr<NoAdsButton> self = this;
    VelaWrapper::Instance()->PurchaseItem(kItemId).Done([self](const PurchaseResult&) {
        // The button may be gone by the time the store answers.
        if (NoAdsButton* b = self.get()) b->RefreshButtonState();
    });
}

ENGINE_REGISTER_COMPONENT(NoAdsButton);

}  // namespace Corvane
