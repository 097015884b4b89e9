// Stand-ins for the iPhone native SDK's service-manager functions. The native library is not part
// of this build, so each answers at once with the fixed value the managed side expects.
#pragma once

namespace Corvane::Plugins::Vela::native {

// Strings cross the native boundary as C texts; nullptr is none. Returned texts are static.
bool velaSetup(const char* configJson, const char* language);  // false: the native SDK is absent
void velaSetLanguage(const char* language);
void velaServiceMgr_PurchaseAd();
void velaServiceMgr_cancelPurchaseAd();
const char* velaServiceManager_getAppID();  // "What"
void velaServiceManager_reportLevel(int level);
void velaSetSceneName(const char* sceneName);

}  // namespace Corvane::Plugins::Vela::native
