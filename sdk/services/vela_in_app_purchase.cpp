// VelaInAppPurchase: platform choice.
#include "sdk/services/vela_in_app_purchase.h"

#include <stdexcept>

#include "sdk/services/host_in_app_purchase.h"
#include "sdk/services/iphone_in_app_purchase.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Picks the purchase campaign implementation at construction. Android leaves _impl null, which is
// why the header's methods test it before forwarding and GetImplementation can return null there.
VelaInAppPurchase::VelaInAppPurchase(IVelaServiceManager*) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostInAppPurchase>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneInAppPurchase>();
            break;
        case VelaPlatformFamily::Android:
            break;  // AndroidInAppPurchase exists but is not a campaign service
        case VelaPlatformFamily::Unsupported:
            // Unlike Android, an unsupported platform gets no object at all.
            throw std::runtime_error("Platform not supported for VelaInAppPurchase.");
    }
}

VelaInAppPurchase::~VelaInAppPurchase() = default;

}  // namespace Corvane::Plugins::Vela
