// AndroidVelaAppsFlyer: install attribution over the Android native SDK, which is not part of this
// build: it reports nothing.
#pragma once

#include "sdk/contracts/i_vela_apps_flyer.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

class AndroidVelaAppsFlyer : public IVelaAppsFlyer {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaAppsFlyer(IVelaServiceManager* platformMgr)
        : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

    void ReportPurchase(const NullableString&, const NullableString&) override {}
    IVelaAppsFlyer* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
