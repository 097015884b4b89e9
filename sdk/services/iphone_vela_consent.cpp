// IphoneVelaConsent: the native consent calls.
#include "sdk/services/iphone_vela_consent.h"

#include "sdk/native/iphone_vela_analytics_native.h"

namespace Corvane::Plugins::Vela {

// Passes consent calls straight to the native functions and keeps no state. The local name must
// outlive the call, since only its character pointer is passed.
void IphoneVelaConsent::SetConsent(ConsentType consentType) {
    std::string name = EnumName(consentType);
    native::velaSetConsent(name.c_str());
}

void IphoneVelaConsent::ForgetUser() {
    native::velaForgetUser();
}

void IphoneVelaConsent::ShowPrivacySettings() {
    native::velaShowPrivacySettings();
}

}  // namespace Corvane::Plugins::Vela
