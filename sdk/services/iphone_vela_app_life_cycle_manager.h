// IphoneVelaAppLifeCycleManager: the iPhone life cycle. The native life-cycle service is not part
// of this build: resumes report ALCRS_NONE and the notifications do nothing.
#pragma once

#include "sdk/contracts/i_vela_app_life_cycle_manager.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Keeps no state. A native connection would call the functions of
// sdk/native/iphone_vela_app_life_cycle_native.h from these operations.
class IphoneVelaAppLifeCycleManager : public IVelaAppLifeCycleManager {
  public:
    explicit IphoneVelaAppLifeCycleManager(IVelaServiceManager* /*sm, not kept*/) {}

    bool Setup() override { return true; }
    void velaStartedEvent() override {}
    AppLifeCycleResumeState OnResume() override { return AppLifeCycleResumeState::ALCRS_NONE; }
    void OnPaused() override {}
    void SetConfigParams(int64_t, int64_t, int64_t) override {}
    IVelaAppLifeCycleManager* GetImplementation() override { return this; }
    bool OnBackPressed() override { return false; }
    void AppIsReady() override {}
    void OnStop() override {}
    void OnStart() override {}
    void OnDestroy() override {}
    void DidFinishLaunchingWithOptions() override {}
    void ApplicationDidEnterBackground() override {}
    void ApplicationWillEnterForeground() override {}
    void ApplicationDidFinishLaunching() override {}
    void WillFinishLaunchingWithOptions() override {}
    void ApplicationDidBecomeActive() override {}
    void ApplicationWillResignActive() override {}
};

}  // namespace Corvane::Plugins::Vela
