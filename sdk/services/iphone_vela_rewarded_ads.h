// IphoneVelaRewardedAds: rewarded videos over the iPhone native SDK, a stand-in in this build:
// never ready, never shown.
#pragma once

#include "sdk/contracts/i_vela_rewarded_ads.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaRewardedAds : public IVelaRewardedAds {
  public:
    bool Setup() override { return false; }
    bool ShowAd() override { return false; }
    bool IsAdReady() override { return false; }
    bool IsAdPlaying() override { return false; }
    IVelaRewardedAds* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
