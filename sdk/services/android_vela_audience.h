// AndroidVelaAudience: the audience over the Android native SDK, which is not part of this build:
// no age (-1), a non-child audience.
#pragma once

#include "sdk/contracts/i_vela_audience.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;
class AndroidVelaServiceMgr;

class AndroidVelaAudience : public IVelaAudience {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaAudience(IVelaServiceManager* platformMgr);

    IVelaAudience* GetImplementation() override { return this; }
    // True with an Android service manager; without one logs an error and answers false.
    bool Setup() override;
    void SetBirthYear(int) override {}
    int GetAge() override { return -1; }
    VelaAudienceMode GetAudienceMode() override { return VelaAudienceMode::NON_CHILDREN; }
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
