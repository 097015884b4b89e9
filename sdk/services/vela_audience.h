// VelaAudience: the audience service (the player's age, the app's audience mode) as the SDK
// manager hands it out, a wrapper over the platform implementation chosen at construction.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_audience.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaAudience : public IVelaAudience {
  public:
    // Throws std::runtime_error "Platform not supported for VelaAudience." on other platforms.
    explicit VelaAudience(IVelaServiceManager* sm);
    ~VelaAudience() override;

    IVelaAudience* GetImplementation() override { return _impl.get(); }
    bool Setup() override { return _impl->Setup(); }
    void SetBirthYear(int birthYear) override { _impl->SetBirthYear(birthYear); }
    int GetAge() override { return _impl->GetAge(); }
    VelaAudienceMode GetAudienceMode() override { return _impl->GetAudienceMode(); }
    void velaStartedEvent() override { _impl->velaStartedEvent(); }

  private:
    std::unique_ptr<IVelaAudience> _impl;
};

}  // namespace Corvane::Plugins::Vela
