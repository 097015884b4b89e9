// IphoneVelaAudience: the audience over the iPhone native SDK, a stand-in in this build; its
// answers are fixed (age 19, mixed audience of unknown age).
#pragma once

#include "sdk/contracts/i_vela_audience.h"
#include "sdk/native/iphone_vela_analytics_native.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaAudience : public IVelaAudience {
  public:
    IVelaAudience* GetImplementation() override { return this; }
    bool Setup() override { return true; }
    void SetBirthYear(int birthYear) override { native::velaAudienceSetBirthYear(birthYear); }
    int GetAge() override { return 19; }
    VelaAudienceMode GetAudienceMode() override { return VelaAudienceMode::MIXED_UNKNOWN; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
