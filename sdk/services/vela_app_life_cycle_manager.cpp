// VelaAppLifeCycleManager: platform choice and the started-SDK gate.
#include "sdk/services/vela_app_life_cycle_manager.h"

#include <stdexcept>

#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/host_editor_vela_app_life_cycle_manager.h"
#include "sdk/services/iphone_vela_app_life_cycle_manager.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Creates one platform life-cycle object at construction and forwards life-cycle calls to it once
// the native SDK has started. Those calls go through Started(), which asks the service manager
// each time, so a call made too early is dropped and not replayed later. velaStartedEvent is the
// exception and tests only _impl.
VelaAppLifeCycleManager::VelaAppLifeCycleManager(IVelaServiceManager* sm) : _sm(sm) {
    // The platform object receives the inner manager, while _sm keeps the outer one that Started()
    // asks. Without a manager the object is still created, but gated calls never reach it.
    IVelaServiceManager* platformMgr = sm ? sm->GetImplementation() : nullptr;
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaAppLifeCycleManager>(platformMgr);
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaAppLifeCycleManager>(platformMgr);
            break;
        case VelaPlatformFamily::Android:
            break;  // the Android native SDK drives the life cycle itself
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for VelaAppLifeCycleManager.");
    }
}

VelaAppLifeCycleManager::~VelaAppLifeCycleManager() = default;

// Null covers three cases: no manager, a native SDK not yet started, or no platform object. _impl
// keeps ownership, so callers use the pointer only for the call at hand.
IVelaAppLifeCycleManager* VelaAppLifeCycleManager::Started() const {
    return (_sm && _sm->NativeVelaStarted()) ? _impl.get() : nullptr;
}

// Skips Started(), so the notice gets through whatever NativeVelaStarted() answers at that moment.
void VelaAppLifeCycleManager::velaStartedEvent() {
    if (_impl) _impl->velaStartedEvent();
}

// ALCRS_NONE is also a valid answer from an implementation, so callers cannot tell a dropped
// resume by it.
AppLifeCycleResumeState VelaAppLifeCycleManager::OnResume() {
    IVelaAppLifeCycleManager* impl = Started();
    return impl ? impl->OnResume() : AppLifeCycleResumeState::ALCRS_NONE;
}

bool VelaAppLifeCycleManager::OnBackPressed() {
    IVelaAppLifeCycleManager* impl = Started();
    return impl && impl->OnBackPressed();
}

void VelaAppLifeCycleManager::OnPaused() {
    if (auto* impl = Started()) impl->OnPaused();
}
// Nothing is stored here: values set before the native SDK has started are lost and must be set
// again afterwards.
void VelaAppLifeCycleManager::SetConfigParams(int64_t sessionTime, int64_t restartTime,
                                              int64_t velaReadyTimeout) {
    if (auto* impl = Started()) impl->SetConfigParams(sessionTime, restartTime, velaReadyTimeout);
}
void VelaAppLifeCycleManager::AppIsReady() {
    if (auto* impl = Started()) impl->AppIsReady();
}
void VelaAppLifeCycleManager::OnStop() {
    if (auto* impl = Started()) impl->OnStop();
}
void VelaAppLifeCycleManager::OnStart() {
    if (auto* impl = Started()) impl->OnStart();
}
void VelaAppLifeCycleManager::OnDestroy() {
    if (auto* impl = Started()) impl->OnDestroy();
}
// Launch notices are gated too, so one that arrives before the native SDK has started is lost.
void VelaAppLifeCycleManager::DidFinishLaunchingWithOptions() {
    if (auto* impl = Started()) impl->DidFinishLaunchingWithOptions();
}
void VelaAppLifeCycleManager::ApplicationDidEnterBackground() {
    if (auto* impl = Started()) impl->ApplicationDidEnterBackground();
}
void VelaAppLifeCycleManager::ApplicationWillEnterForeground() {
    if (auto* impl = Started()) impl->ApplicationWillEnterForeground();
}
void VelaAppLifeCycleManager::ApplicationDidFinishLaunching() {
    if (auto* impl = Started()) impl->ApplicationDidFinishLaunching();
}
void VelaAppLifeCycleManager::WillFinishLaunchingWithOptions() {
    if (auto* impl = Started()) impl->WillFinishLaunchingWithOptions();
}
void VelaAppLifeCycleManager::ApplicationDidBecomeActive() {
    if (auto* impl = Started()) impl->ApplicationDidBecomeActive();
}
void VelaAppLifeCycleManager::ApplicationWillResignActive() {
    if (auto* impl = Started()) impl->ApplicationWillResignActive();
}

}  // namespace Corvane::Plugins::Vela
