// DebugAdsButton: the debug switch and its label.
#include "flow/debug_ads_button.h"

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/vela_wrapper.h"

// Connects the Button on the same object to a handler that inverts a flag kept by the services
// facade, then rewrites the label from that flag. Since the flag lives outside this component,
// OnEnable reads it afresh whenever the object is enabled.
void DebugAdsButton::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick.AddListener(this, &DebugAdsButton::Toggle);
}

void DebugAdsButton::OnEnable() { RefreshLabel(); }

void DebugAdsButton::Toggle() {
    Corvane::VelaWrapper::SetDebugMode(!Corvane::VelaWrapper::DebugDisableAd);
    RefreshLabel();
}

void DebugAdsButton::RefreshLabel() {
    if (engine::Text* label = GetComponentInChildren<engine::Text>(true))
        label->text = Corvane::VelaWrapper::DebugDisableAd ? "Ads debug: on" : "Ads debug: off";
}

ENGINE_REGISTER_COMPONENT(DebugAdsButton);
