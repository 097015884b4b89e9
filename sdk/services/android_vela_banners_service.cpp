// AndroidVelaBannersService: set-up and the resume subscription.
#include "sdk/services/android_vela_banners_service.h"

#include "sdk/events/vela_event_system.h"
#include "sdk/platform/android_vela_service_mgr.h"
#include "sdk/services/vela_banners_utils.h"

namespace Corvane::Plugins::Vela {

// Ties a resume subscription to the object's lifetime and copies house ads during set-up, which
// still reports failure.
AndroidVelaBannersService::AndroidVelaBannersService(IVelaServiceManager* platformMgr)
    : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {
    if (VelaEventSystem* events = VelaEventSystem::Instance()) {
        events->onResumeEvent.AddListener(this, &AndroidVelaBannersService::OnResume);
        // Stored only after subscribing, so a set handle means there is a listener to remove.
        _events = events;
    }
}

AndroidVelaBannersService::~AndroidVelaBannersService() {
    // A null handle means no subscription was made or the event system is gone, so removal is
    // skipped.
    if (VelaEventSystem* events = _events.get())
        events->onResumeEvent.RemoveListener(this, &AndroidVelaBannersService::OnResume);
}

bool AndroidVelaBannersService::Setup() {
    VelaBannersUtils::CopyHouseAdsDirToVelahomeFolder();
    return false;
}

void AndroidVelaBannersService::OnResume(AppLifeCycleResumeState) {}

}  // namespace Corvane::Plugins::Vela
