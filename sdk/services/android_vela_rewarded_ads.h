// AndroidVelaRewardedAds: rewarded videos over the Android native SDK, which is not part of this
// build: never ready, never shown.
#pragma once

#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

class AndroidVelaRewardedAds : public IVelaRewardedAds {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaRewardedAds(IVelaServiceManager* platformMgr)
        : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

    bool Setup() override { return false; }
    bool ShowAd() override { return false; }
    bool IsAdReady() override { return false; }
    bool IsAdPlaying() override { return false; }
    IVelaRewardedAds* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
