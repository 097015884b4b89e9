// IVelaAppLifeCycleManager: the SDK service that classifies resumes and hears the platform's
// pause, resume, start, stop and launch notifications.
#pragma once

#include <cstdint>

#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/i_vela_service.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaAppLifeCycleManager : public virtual IVelaService {
  public:
    virtual bool Setup() = 0;
    virtual AppLifeCycleResumeState OnResume() = 0;
    virtual void OnPaused() = 0;
    virtual void SetConfigParams(int64_t sessionTime, int64_t restartTime,
                                 int64_t velaReadyTimeout) = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaAppLifeCycleManager* GetImplementation() = 0;
    // Whether the SDK consumed the back key.
    virtual bool OnBackPressed() = 0;
    virtual void AppIsReady() = 0;
    virtual void OnStop() = 0;
    virtual void OnStart() = 0;
    virtual void OnDestroy() = 0;
    virtual void DidFinishLaunchingWithOptions() = 0;
    virtual void ApplicationDidEnterBackground() = 0;
    virtual void ApplicationWillEnterForeground() = 0;
    virtual void ApplicationDidFinishLaunching() = 0;
    virtual void WillFinishLaunchingWithOptions() = 0;
    virtual void ApplicationDidBecomeActive() = 0;
    virtual void ApplicationWillResignActive() = 0;
};

}  // namespace Corvane::Plugins::Vela
