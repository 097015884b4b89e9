// IVelaConsent: the SDK's advertising-consent service.
#pragma once

#include "sdk/contracts/consent_type.h"
#include "sdk/contracts/i_vela_service.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaConsent : public virtual IVelaService {
  public:
    virtual ConsentType GetConsent() = 0;
    virtual void SetConsent(ConsentType consentType) = 0;
    virtual void ForgetUser() = 0;
    virtual bool ShouldShowPrivacyPolicyOption() = 0;
    virtual void ShowPrivacySettings() = 0;
};

}  // namespace Corvane::Plugins::Vela
