// HostVelaAudience: the editor's audience: a child audience of unknown age.
#pragma once

#include "sdk/contracts/i_vela_audience.h"

namespace Corvane::Plugins::Vela {

class HostVelaAudience : public IVelaAudience {
  public:
    IVelaAudience* GetImplementation() override { return this; }
    bool Setup() override { return true; }
    void SetBirthYear(int) override {}
    int GetAge() override { return 0; }
    VelaAudienceMode GetAudienceMode() override { return VelaAudienceMode::CHILDREN; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
