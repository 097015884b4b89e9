// HostVelaConsent: the editor's consent: personalised ads, and nothing to change.
#pragma once

#include "sdk/contracts/i_vela_consent.h"

namespace Corvane::Plugins::Vela {

class HostVelaConsent : public IVelaConsent {
  public:
    ConsentType GetConsent() override { return ConsentType::PA; }
    void SetConsent(ConsentType) override {}
    void ForgetUser() override {}
    bool ShouldShowPrivacyPolicyOption() override { return true; }
    void ShowPrivacySettings() override {}
    void velaStartedEvent() override {}
    IVelaConsent* GetImplementation() { return this; }
};

}  // namespace Corvane::Plugins::Vela
