// IVelaAudience: the SDK service that knows the player's age and the app's audience mode.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_audience_mode.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaAudience : public virtual IVelaService {
  public:
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaAudience* GetImplementation() = 0;
    virtual bool Setup() = 0;
    virtual void SetBirthYear(int birthYear) = 0;
    virtual int GetAge() = 0;
    virtual VelaAudienceMode GetAudienceMode() = 0;
};

}  // namespace Corvane::Plugins::Vela
