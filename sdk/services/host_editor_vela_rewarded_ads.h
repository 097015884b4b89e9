// HostEditorVelaRewardedAds: the editor's rewarded videos: an ad is always ready, and showing one
// opens the rewarded-ads simulator (hiding a visible banner until the ad closes).
#pragma once

#include "engine/core/object_ptr.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

// Main thread only.
class HostEditorVelaRewardedAds : public IVelaRewardedAds {
  public:
    ~HostEditorVelaRewardedAds() override;

    // Logs "HostEditorVelaRewardedAds::Setup "; true.
    bool Setup() override;
    bool ShowAd() override;
    bool IsAdReady() override;
    bool IsAdPlaying() override;
    IVelaRewardedAds* GetImplementation() override { return this; }
    void velaStartedEvent() override;

  private:
    void OnAdClosed(bool rewarded);
    void Unsubscribe();

    bool _isPlaying = false;
    bool _isBannerWasShown = false;  // a banner was visible when the ad started
    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
