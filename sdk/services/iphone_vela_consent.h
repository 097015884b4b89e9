// IphoneVelaConsent: consent over the iPhone native SDK (a stand-in in this build). Consent
// types cross to the native side by member name.
#pragma once

#include "sdk/contracts/i_vela_consent.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaConsent : public IVelaConsent {
  public:
    // UNKNOWN: the native side has no answer in this build.
    ConsentType GetConsent() override { return ConsentType::UNKNOWN; }
    // Hands the member name ("PA", "NPA", ...) to the native side.
    void SetConsent(ConsentType consentType) override;
    void ForgetUser() override;
    bool ShouldShowPrivacyPolicyOption() override { return false; }
    void ShowPrivacySettings() override;
    void velaStartedEvent() override {}
    IVelaConsent* GetImplementation() { return this; }
};

}  // namespace Corvane::Plugins::Vela
