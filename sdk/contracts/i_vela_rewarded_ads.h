// IVelaRewardedAds: the SDK's rewarded video service.
#pragma once

#include "sdk/contracts/i_vela_service.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots. The result of a
// shown ad arrives later as the event system's rewarded-result event.
class IVelaRewardedAds : public virtual IVelaService {
  public:
    virtual bool Setup() = 0;
    virtual bool ShowAd() = 0;
    virtual bool IsAdReady() = 0;
    virtual bool IsAdPlaying() = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaRewardedAds* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
