// VelaConsent: the advertising-consent service as the SDK manager hands it out, a wrapper over the
// platform implementation chosen at construction.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_consent.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Android has no implementation: consent is UNKNOWN and the other operations do nothing.
class VelaConsent : public IVelaConsent {
  public:
    // Throws std::runtime_error "Platform not supported for VelaConsent." on other platforms.
    explicit VelaConsent(IVelaServiceManager* sm);
    ~VelaConsent() override;

    ConsentType GetConsent() override;
    void SetConsent(ConsentType consentType) override;
    void ForgetUser() override;
    // Whether the player gave a consent the privacy options can change: PA or NPA.
    bool ShouldShowPrivacyPolicyOption() override;
    void ShowPrivacySettings() override;
    void velaStartedEvent() override {}
    IVelaConsent* GetImplementation() { return _impl.get(); }

  private:
    std::unique_ptr<IVelaConsent> _impl;
};

}  // namespace Corvane::Plugins::Vela
