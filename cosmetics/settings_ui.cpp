// SettingsUI: the consent question at creation.
#include "cosmetics/settings_ui.h"

#include "engine/scene/component_registry.h"
#include "sdk/contracts/i_vela_consent.h"
#include "services/vela_service_source.h"

// Wakes by asking the current service source for its consent service; a null service skips the
// question, and the result is dropped.
void SettingsUI::Awake() {
    if (auto* consent = Corvane::VelaServiceSource::Current().GetConsentService())
        consent->ShouldShowPrivacyPolicyOption();
}

ENGINE_REGISTER_COMPONENT(SettingsUI);
