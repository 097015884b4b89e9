// VelaLocationManagerService: platform choice and the music pause around a show.
#include "sdk/services/vela_location_manager_service.h"

#include <stdexcept>

#include "sdk/events/vela_event_system.h"
#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_location_manager_service.h"
#include "sdk/services/host_editor_vela_location_manager_service.h"
#include "sdk/services/iphone_vela_location_manager_service.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

namespace {

// Chooses one platform implementation at construction and adds a music pause around its Show. The
// pause is requested before the implementation runs and taken back at once if it answers 0. Pause
// and release both carry this caller name.
constexpr const char* kMusicCaller = "locMgr";

void PauseMusic(int64_t attributes, bool pause) {
    if (VelaEventSystem* events = VelaEventSystem::Instance())
        events->PauseGameMusicEventNotification(attributes, pause, kMusicCaller);
}

}  // namespace

VelaLocationManagerService::VelaLocationManagerService(IVelaServiceManager* sm) {
    // A family without a case would leave _impl null, and the forwarding methods use _impl without
    // testing it. The unsupported case throws for that reason, so no half-built service exists.
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaLocationManagerService>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaLocationManagerService>();
            break;
        case VelaPlatformFamily::Android:
            // A null service manager is tolerated and passed on as a null implementation.
            _impl = std::make_unique<AndroidVelaLocationManagerService>(sm ? sm->GetImplementation()
                                                                           : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for VelaLocationManagerService.");
    }
}

VelaLocationManagerService::~VelaLocationManagerService() = default;

int64_t VelaLocationManagerService::Show(const NullableString& location) {
    // The pause comes first so that the music is already held when the location appears. If the
    // status is 2 throughout and Show answers 0, the event system gets (2, true) and then (2,
    // false).
    PauseMusic(LocationStatus(location), true);
    int64_t result = _impl->Show(location);
    if (result == 0) PauseMusic(LocationStatus(location), false);
    return result;
}

bool VelaLocationManagerService::IsLocationReady(const NullableString& location) {
    // Readiness is derived from the status alone; the implementation's own IsLocationReady is not
    // asked.
    return LocationStatus(location) != 0;
}

}  // namespace Corvane::Plugins::Vela
