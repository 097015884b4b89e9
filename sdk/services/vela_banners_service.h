// VelaBannersService: the banner service as the SDK manager hands it out, a wrapper over the
// platform implementation chosen at construction.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_banners.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaBannersService : public IVelaBanners {
  public:
    // Throws std::runtime_error "Platform not supported for VelaBannersService." on other
    // platforms.
    explicit VelaBannersService(IVelaServiceManager* sm);
    ~VelaBannersService() override;

    void Hide() override { _impl->Hide(); }
    bool Show() override { return _impl->Show(); }
    float GetAdHeight() override { return _impl->GetAdHeight(); }
    bool IsBlockingViewNeeded() override { return _impl->IsBlockingViewNeeded(); }
    bool IsActive() override { return _impl->IsActive(); }
    bool IsAlignedToTop() override { return _impl->IsAlignedToTop(); }
    bool Setup() override { return _impl->Setup(); }
    IVelaBanners* GetImplementation() override { return _impl->GetImplementation(); }
    void velaStartedEvent() override { _impl->velaStartedEvent(); }

  private:
    std::unique_ptr<IVelaBanners> _impl;
};

}  // namespace Corvane::Plugins::Vela
