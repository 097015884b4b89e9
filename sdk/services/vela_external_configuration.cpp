// VelaExternalConfiguration: platform choice.
#include "sdk/services/vela_external_configuration.h"

#include <stdexcept>

#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_external_configuration.h"
#include "sdk/services/host_vela_external_configuration.h"
#include "sdk/services/iphone_vela_external_configuration.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Binds the remote configuration service to one platform implementation for as long as the wrapper
// lives. Setup, the experiment group and the start notification all go straight to _impl with no
// null check, so each supported family must assign it here.
VelaExternalConfiguration::VelaExternalConfiguration(IVelaServiceManager* sm) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostVelaExternalConfiguration>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaExternalConfiguration>();
            break;
        case VelaPlatformFamily::Android:
            // Android alone needs the service manager's implementation; a null manager yields a
            // null argument.
            _impl = std::make_unique<AndroidVelaExternalConfiguration>(sm ? sm->GetImplementation()
                                                                          : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            // Leaves the constructor by exception, so no wrapper without an implementation can be
            // used.
            throw std::runtime_error("Platform not supported for External Configuration.");
    }
}

VelaExternalConfiguration::~VelaExternalConfiguration() = default;

}  // namespace Corvane::Plugins::Vela
