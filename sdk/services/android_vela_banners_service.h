// AndroidVelaBannersService: banners over the Android native SDK, which is not part of this
// build: set-up copies the house ads and fails, nothing is shown, the banner has no height.
#pragma once

#include "engine/core/object_ptr.h"
#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/i_vela_banners.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

class IVelaServiceManager;
class AndroidVelaServiceMgr;

// Listens to the event system's resume event for its whole life (the handler has nothing to do
// while the native banners are absent).
class AndroidVelaBannersService : public IVelaBanners {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaBannersService(IVelaServiceManager* platformMgr);
    ~AndroidVelaBannersService() override;

    void Hide() override {}
    bool Show() override { return false; }
    float GetAdHeight() override { return 0.0f; }
    bool IsBlockingViewNeeded() override { return false; }
    bool IsActive() override { return false; }
    bool IsAlignedToTop() override { return false; }
    // Copies the house ads into the SDK's cache folder; false.
    bool Setup() override;
    IVelaBanners* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    void OnResume(AppLifeCycleResumeState state);

    AndroidVelaServiceMgr* _sm;
    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
