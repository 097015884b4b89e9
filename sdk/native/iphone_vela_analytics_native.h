// Stand-ins for the iPhone native SDK's analytics, attribution, audience, crash-tool, external
// configuration, campaign-purchase and consent functions; each answers at once. Maps cross as
// JSON texts, consent types by member name.
#pragma once

#include <cstdint>

namespace Corvane::Plugins::Vela::native {

// Strings cross the native boundary as C texts; nullptr is none. Returned texts are static.
void velaSetupAnalytics();
void velaAnalyticsLogEvent(int64_t targets, const char* eventName, const char* eventParamsJson,
                           bool timed);
void velaAnalyticsLogEventInternal(int64_t targets, const char* eventName,
                                   const char* eventParamsJson, bool timed, bool velaEvent);
void velaAnalyticsEndLogEvent(const char* eventName, const char* eventParamsJson);
void velaAnalyticsLogComplexEvent(const char* eventName, const char* eventParamsJson);
void velaAnalyticsReportPurchase(const char* price, const char* currency, const char* productId);
bool velaRequestEngagement(const char* decisionPoint, const char* parametersJson);  // false
void velaAddExtras(const char* extrasStrJson);
void velaRemoveExtras(const char* keysStr);

void velaAppsFlyerReportPurchase(const char* price, const char* currency);

void velaAudienceSetBirthYear(int birthYear);
int velaAudienceGetAge();           // 19
int velaAudiencegetAudienceMode();  // 1

void velaCrashTool_addBreadCrumb(const char* crumb);
void velaCrashTool_clearAllBreadCrumbs();

void setupDelegate();
const char* velaExtConfigurationGetExperimentGroup();  // "what?"

void velaPurchaseCampaignCompleteTransaction(bool result);
void velaItemPurchased(const char* itemId);
void velaAddProduct(const char* productId, const char* price, bool isPurchased);

const char* velaGetConsent();  // "What?"
void velaSetConsent(const char* consentType);
void velaForgetUser();
void velaShowPrivacySettings();

}  // namespace Corvane::Plugins::Vela::native
