// VelaAppsFlyerService: platform choice and forwarding.
#include "sdk/services/vela_apps_flyer_service.h"

#include <stdexcept>

#include "sdk/core/vela_type_registry.h"
#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_apps_flyer.h"
#include "sdk/services/host_editor_vela_apps_flyer.h"
#include "sdk/services/iphone_vela_apps_flyer.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// The SDK manager finds this service by its class name.
VELA_REGISTER_SERVICE_TYPE(VelaAppsFlyerService);

// Picks one AppsFlyer implementation when the service is built and hands later calls to it through
// _impl. The forwarding methods do not test _impl, so every supported family must set it here, and
// an unsupported one throws before an object exists. A family added to the enum needs its own
// case.
VelaAppsFlyerService::VelaAppsFlyerService(IVelaServiceManager* sm) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaAppsFlyer>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaAppsFlyer>();
            break;
        case VelaPlatformFamily::Android:
            // Only Android uses the service manager. A null sm becomes a null argument here
            // instead of being dereferenced, and sm itself is not kept.
            _impl = std::make_unique<AndroidVelaAppsFlyer>(sm ? sm->GetImplementation() : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for AppsFlyer.");
    }
}

VelaAppsFlyerService::~VelaAppsFlyerService() = default;

// Both strings go on unchanged, null included, as nothing is checked or converted at this level.
void VelaAppsFlyerService::ReportPurchase(const NullableString& price,
                                          const NullableString& currency) {
    _impl->ReportPurchase(price, currency);
}

void VelaAppsFlyerService::velaStartedEvent() {
    _impl->velaStartedEvent();
}

}  // namespace Corvane::Plugins::Vela
