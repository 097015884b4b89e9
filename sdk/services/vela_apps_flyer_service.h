// VelaAppsFlyerService: the install-attribution service as the SDK manager hands it out, a wrapper
// over the platform implementation chosen at construction.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_apps_flyer.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaAppsFlyerService : public IVelaAppsFlyer {
  public:
    // Throws std::runtime_error "Platform not supported for AppsFlyer." on other platforms.
    explicit VelaAppsFlyerService(IVelaServiceManager* sm);
    ~VelaAppsFlyerService() override;

    void ReportPurchase(const NullableString& price, const NullableString& currency) override;
    IVelaAppsFlyer* GetImplementation() override { return _impl.get(); }
    void velaStartedEvent() override;

  private:
    std::unique_ptr<IVelaAppsFlyer> _impl;
};

}  // namespace Corvane::Plugins::Vela
