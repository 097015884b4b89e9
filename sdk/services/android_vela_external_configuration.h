// AndroidVelaExternalConfiguration: the remote configuration over the Android native SDK, which is
// not part of this build: set-up fails and there is no test group.
#pragma once

#include "sdk/contracts/i_vela_external_configuration.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

class AndroidVelaExternalConfiguration : public IVelaExternalConfiguration {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaExternalConfiguration(IVelaServiceManager* platformMgr)
        : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

    bool Setup() override { return false; }
    NullableString GetExperimentGroup() override { return std::nullopt; }
    IVelaExternalConfiguration* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
