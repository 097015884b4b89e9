// Fixed answers of the absent iPhone native service manager.
#include "sdk/native/iphone_vela_service_mgr_native.h"

namespace Corvane::Plugins::Vela::native {

bool velaSetup(const char*, const char*) {
    return false;
}
void velaSetLanguage(const char*) {}
void velaServiceMgr_PurchaseAd() {}
void velaServiceMgr_cancelPurchaseAd() {}
const char* velaServiceManager_getAppID() {
    return "What";
}
void velaServiceManager_reportLevel(int) {}
void velaSetSceneName(const char*) {}

}  // namespace Corvane::Plugins::Vela::native
