// Fixed answers of the absent iPhone native analytics and consent services.
#include "sdk/native/iphone_vela_analytics_native.h"

namespace Corvane::Plugins::Vela::native {

// Accepts analytics, attribution, audience and consent calls and drops what they carry: the
// setters and reports have empty bodies, and the getters return constants. Nothing passed in can
// therefore be read back.
void velaSetupAnalytics() {}
void velaAnalyticsLogEvent(int64_t, const char*, const char*, bool) {}
void velaAnalyticsLogEventInternal(int64_t, const char*, const char*, bool, bool) {}
void velaAnalyticsEndLogEvent(const char*, const char*) {}
void velaAnalyticsLogComplexEvent(const char*, const char*) {}
void velaAnalyticsReportPurchase(const char*, const char*, const char*) {}
bool velaRequestEngagement(const char*, const char*) {
    return false;
}
void velaAddExtras(const char*) {}
void velaRemoveExtras(const char*) {}

void velaAppsFlyerReportPurchase(const char*, const char*) {}

void velaAudienceSetBirthYear(int) {}
// Stays 19 whatever year velaAudienceSetBirthYear() was given, since that call stores nothing.
int velaAudienceGetAge() {
    return 19;
}
int velaAudiencegetAudienceMode() {
    return 1;
}

void velaCrashTool_addBreadCrumb(const char*) {}
void velaCrashTool_clearAllBreadCrumbs() {}

void setupDelegate() {}
const char* velaExtConfigurationGetExperimentGroup() {
    return "what?";
}

void velaPurchaseCampaignCompleteTransaction(bool) {}
void velaItemPurchased(const char*) {}
void velaAddProduct(const char*, const char*, bool) {}

// Points to a string literal, so the text stays valid for the whole run and must not be freed;
// velaSetConsent() and velaForgetUser() leave it unchanged.
const char* velaGetConsent() {
    return "What?";
}
void velaSetConsent(const char*) {}
void velaForgetUser() {}
void velaShowPrivacySettings() {}

}  // namespace Corvane::Plugins::Vela::native
