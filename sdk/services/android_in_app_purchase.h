// AndroidInAppPurchase: the Android side of purchase campaigns. It is not a campaign service (the
// Android native SDK runs campaigns itself) and no wrapper chooses it.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

class AndroidInAppPurchase : public IVelaService {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidInAppPurchase(IVelaServiceManager* platformMgr)
        : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
