// VelaBannersService: platform choice.
#include "sdk/services/vela_banners_service.h"

#include <stdexcept>

#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_banners_service.h"
#include "sdk/services/host_editor_vela_banners_service.h"
#include "sdk/services/iphone_vela_banners_service.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Settles which banner implementation serves the whole life of the wrapper. Every call,
// GetImplementation included, is forwarded through _impl unchecked, so callers get whatever object
// the implementation names as its own. Each supported case must therefore assign _impl.
VelaBannersService::VelaBannersService(IVelaServiceManager* sm) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaBannersService>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaBannersService>();
            break;
        case VelaPlatformFamily::Android:
            _impl =
                std::make_unique<AndroidVelaBannersService>(sm ? sm->GetImplementation() : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            // Throwing from the constructor means callers never hold a wrapper with an empty
            // _impl.
            throw std::runtime_error("Platform not supported for VelaBannersService.");
    }
}

VelaBannersService::~VelaBannersService() = default;

}  // namespace Corvane::Plugins::Vela
