// VelaRewardedAds: the rewarded-video service as the SDK manager hands it out, a wrapper over the
// platform implementation chosen at construction. It holds the game's music while an ad shows
// and, in SDK debug mode, lets the rewarded-ads simulator stand in for a missing ad.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_rewarded_ads.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaRewardedAds : public IVelaRewardedAds {
  public:
    // Throws std::runtime_error "Platform not supported for AppShelf." on other platforms (the
    // SDK's own wording).
    explicit VelaRewardedAds(IVelaServiceManager* sm);
    ~VelaRewardedAds() override;

    bool Setup() override { return _impl->Setup(); }
    // Pauses the music ("rewardedAds", attributes 2) and shows the ad; a show that fails releases
    // the pause at once. The close of a shown ad releases it through the event system.
    bool ShowAd() override;
    // The implementation's answer, else (in debug mode) the simulator's "AdIsReady" toggle.
    bool IsAdReady() override;
    // The implementation's answer, else (in debug mode) whether the simulator is playing.
    bool IsAdPlaying() override;
    IVelaRewardedAds* GetImplementation() override { return _impl->GetImplementation(); }
    void velaStartedEvent() override { _impl->velaStartedEvent(); }

  private:
    std::unique_ptr<IVelaRewardedAds> _impl;
};

}  // namespace Corvane::Plugins::Vela
