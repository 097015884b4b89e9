// VelaAppLifeCycleManager: the SDK's life-cycle service as the SDK manager hands it out: a wrapper
// over the platform implementation chosen at construction, passing nothing on before the native
// SDK has started.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_app_life_cycle_manager.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Editors get the simulating implementation, iPhone the native one, Android none (every operation
// then does nothing and the answers are ALCRS_NONE and false).
class VelaAppLifeCycleManager : public IVelaAppLifeCycleManager {
  public:
    // `sm` (the root service manager) must outlive the wrapper. Throws std::runtime_error
    // "Platform not supported for VelaAppLifeCycleManager." on any other platform.
    explicit VelaAppLifeCycleManager(IVelaServiceManager* sm);
    ~VelaAppLifeCycleManager() override;

    bool Setup() override { return true; }
    void velaStartedEvent() override;
    IVelaAppLifeCycleManager* GetImplementation() override { return _impl.get(); }
    // ALCRS_NONE until the native SDK has started.
    AppLifeCycleResumeState OnResume() override;
    // False until the native SDK has started.
    bool OnBackPressed() override;

    void OnPaused() override;
    void SetConfigParams(int64_t sessionTime, int64_t restartTime,
                         int64_t velaReadyTimeout) override;
    void AppIsReady() override;
    void OnStop() override;
    void OnStart() override;
    void OnDestroy() override;
    void DidFinishLaunchingWithOptions() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;
    void ApplicationDidFinishLaunching() override;
    void WillFinishLaunchingWithOptions() override;
    void ApplicationDidBecomeActive() override;
    void ApplicationWillResignActive() override;

  private:
    // The implementation, when there is one and the native SDK has started.
    IVelaAppLifeCycleManager* Started() const;

    std::unique_ptr<IVelaAppLifeCycleManager> _impl;
    IVelaServiceManager* _sm;
};

}  // namespace Corvane::Plugins::Vela
