// HostEditorVelaBannersService: the editor's banners, drawn by the banner simulator
// (VelaBannersDebug) at the bottom of the screen.
#pragma once

#include "sdk/contracts/i_vela_banners.h"

namespace Corvane::Plugins::Vela {

// Every operation goes to the simulator, created on first need. Once the simulator is gone (the
// application is quitting) the answers are those of a hidden banner.
class HostEditorVelaBannersService : public IVelaBanners {
  public:
    void Hide() override;
    bool Show() override;
    float GetAdHeight() override;
    bool IsBlockingViewNeeded() override { return true; }
    bool IsActive() override;
    bool IsAlignedToTop() override { return false; }
    // Creates the simulator if needed; true.
    bool Setup() override;
    IVelaBanners* GetImplementation() override { return this; }
    // Creates the simulator if needed.
    void velaStartedEvent() override;
};

}  // namespace Corvane::Plugins::Vela
