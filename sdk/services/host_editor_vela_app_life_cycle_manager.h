// HostEditorVelaAppLifeCycleManager: the editor's life cycle: classifies resumes by the time spent
// paused and announces that the SDK is ready once the app is ready and any splash is done (or the
// ready time-out expires).
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_app_life_cycle_manager.h"

namespace engine {
class Coroutine;
}

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Main thread only. "Ready" is the message "OnVelaReady" sent to the "VelaEventSystem" object.
class HostEditorVelaAppLifeCycleManager : public IVelaAppLifeCycleManager {
  public:
    // Pauses at least this long (seconds, compared as 32-bit floats) make a resume a new session,
    // or a restart of the app.
    static constexpr float kNewSessionSeconds = 360.0f;
    static constexpr float kRestartAppSeconds = 3000.0f;

    // Keeps sm->GetImplementation() (the platform manager; none when sm is none), which must
    // outlive this object.
    explicit HostEditorVelaAppLifeCycleManager(IVelaServiceManager* sm);
    ~HostEditorVelaAppLifeCycleManager() override;

    bool Setup() override { return true; }
    void velaStartedEvent() override {}
    // The first resume after construction reports ALCRS_RESTART_APP; later ones ALCRS_RESUME
    // unless the pause lasted kNewSessionSeconds or kRestartAppSeconds.
    AppLifeCycleResumeState OnResume() override;
    void OnPaused() override;
    // Starts the ready time-out of velaReadyTimeout seconds; the other two times are not used.
    void SetConfigParams(int64_t sessionTime, int64_t restartTime,
                         int64_t velaReadyTimeout) override;
    IVelaAppLifeCycleManager* GetImplementation() override { return this; }
    bool OnBackPressed() override { return false; }
    void AppIsReady() override;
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

    // The splash screen has finished.
    void SplashIsDone();

  private:
    void CheckReady();
    bool IsSplashEnabled() const;
    static engine::Coroutine ReadyTimeOut(HostEditorVelaAppLifeCycleManager* self,
                                          std::weak_ptr<int> alive, float seconds);

    float _pausedTime;  // Time::realtimeSinceStartup at the last pause
    AppLifeCycleResumeState _nextState = AppLifeCycleResumeState::ALCRS_RESTART_APP;
    bool _appIsReady = false;
    bool _splashIsDone = false;
    IVelaServiceManager* _sm;
    bool _callAppIsReadyForTimeOut = true;
    // The time-out routine runs on the event system's object and may outlive this object; it
    // holds a weak reference to this token and does nothing once it has expired.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Corvane::Plugins::Vela
