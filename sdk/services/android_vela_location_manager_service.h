// AndroidVelaLocationManagerService: interstitials over the Android native SDK, which is not part
// of this build: nothing is ready or shown.
#pragma once

#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

class AndroidVelaLocationManagerService : public IVelaLocationManagerService {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaLocationManagerService(IVelaServiceManager* platformMgr)
        : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

    bool Setup() override { return false; }
    int64_t Show(const NullableString&) override { return 0; }
    int64_t LocationStatus(const NullableString&) override { return 0; }
    bool IsLocationReady(const NullableString&) override { return false; }
    bool IsViewVisible() override { return false; }
    void ReportLocation(const NullableString&) override {}
    IVelaLocationManagerService* GetImplementation() override { return this; }
    NullableString GetLocations() override { return std::nullopt; }
    void LevelOfFirstPopupStatus(bool) override {}
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
