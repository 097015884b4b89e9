// IphoneVelaBannersService: banners over the iPhone native SDK, a stand-in in this build: set-up
// copies the house ads and fails, nothing is ever shown, the banner is 80 high.
#pragma once

#include "sdk/contracts/i_vela_banners.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaBannersService : public IVelaBanners {
  public:
    void Hide() override {}
    bool Show() override { return false; }
    float GetAdHeight() override { return 80.0f; }
    bool IsBlockingViewNeeded() override { return false; }
    bool IsActive() override { return false; }
    bool IsAlignedToTop() override { return false; }
    // Copies the house ads into the SDK's cache folder; false.
    bool Setup() override;
    IVelaBanners* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
