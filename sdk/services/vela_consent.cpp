// VelaConsent: platform choice, forwarding and the privacy-option rule.
#include "sdk/services/vela_consent.h"

#include <stdexcept>

#include "sdk/services/host_vela_consent.h"
#include "sdk/services/iphone_vela_consent.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Selects the consent implementation and forwards to it, with Android left without one. Since
// _impl may be null for the life of the object, each forwarding method tests it first, and new
// ones must do the same.
VelaConsent::VelaConsent(IVelaServiceManager*) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostVelaConsent>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaConsent>();
            break;
        case VelaPlatformFamily::Android:
            break;  // AndroidVelaConsent exists but is not a consent service
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for VelaConsent.");
    }
}

VelaConsent::~VelaConsent() = default;

ConsentType VelaConsent::GetConsent() {
    return _impl ? _impl->GetConsent() : ConsentType::UNKNOWN;
}

void VelaConsent::SetConsent(ConsentType consentType) {
    // On Android the value is dropped, so a later GetConsent still answers UNKNOWN.
    if (_impl) _impl->SetConsent(consentType);
}

void VelaConsent::ForgetUser() {
    if (_impl) _impl->ForgetUser();
}

bool VelaConsent::ShouldShowPrivacyPolicyOption() {
    // Decided here from the current consent, without asking the implementation's own version of
    // this method. Going through GetConsent also covers the null case: UNKNOWN gives false.
    ConsentType consent = GetConsent();
    return consent == ConsentType::PA || consent == ConsentType::NPA;
}

void VelaConsent::ShowPrivacySettings() {
    if (_impl) _impl->ShowPrivacySettings();
}

}  // namespace Corvane::Plugins::Vela
