// AndroidVelaAppLifeCycleManager: the Android life cycle over the Android native SDK, which is not
// part of this build. Not chosen by the life-cycle wrapper; it maps the native side's state names.
#pragma once

#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;
class AndroidVelaServiceMgr;

class AndroidVelaAppLifeCycleManager : public IVelaService {
  public:
    // Keeps sm only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaAppLifeCycleManager(IVelaServiceManager* sm);

    bool Setup() { return true; }
    void velaStartedEvent() override {}
    AppLifeCycleResumeState OnResume() { return AppLifeCycleResumeState::ALCRS_RESUME; }
    void OnPaused() {}
    void SetConfigParams(int64_t, int64_t, int64_t) {}
    AndroidVelaAppLifeCycleManager* GetImplementation() { return nullptr; }
    bool OnBackPressed() { return false; }
    void AppIsReady() {}
    void OnStop() {}
    void OnStart() {}
    void OnDestroy() {}

    bool SetupAppLifecycleManager() { return true; }
    // The first state, in declared order, whose name contains the text or is contained in it
    // ("" -> ALCRS_NONE, "RESUME" -> ALCRS_RESUME). Anything else is logged as an error and
    // taken as ALCRS_RESUME.
    static AppLifeCycleResumeState GetResumeStateFromString(const NullableString& state);

    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
