// VelaAudience: platform choice.
#include "sdk/services/vela_audience.h"

#include <stdexcept>

#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_audience.h"
#include "sdk/services/host_vela_audience.h"
#include "sdk/services/iphone_vela_audience.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Chooses the audience implementation once, at construction; the inline methods in the header then
// forward to _impl without a null check. Each supported family therefore has to fill _impl, and an
// unsupported one throws so that no half-built wrapper is left.
VelaAudience::VelaAudience(IVelaServiceManager* sm) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostVelaAudience>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaAudience>();
            break;
        case VelaPlatformFamily::Android:
            // The root manager is unwrapped to its own implementation for Android; a null root
            // gives a null argument.
            _impl = std::make_unique<AndroidVelaAudience>(sm ? sm->GetImplementation() : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for VelaAudience.");
    }
}

VelaAudience::~VelaAudience() = default;

}  // namespace Corvane::Plugins::Vela
