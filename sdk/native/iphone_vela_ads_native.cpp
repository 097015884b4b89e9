// Fixed answers of the absent iPhone native ad placement services.
#include "sdk/native/iphone_vela_ads_native.h"

namespace Corvane::Plugins::Vela::native {

// Answers banner, rewarded-ad and location calls with constants. No function reads its arguments,
// keeps state or calls another, so a show or set-up call changes nothing that a later query
// reports, and the order of calls has no effect.
bool velaSetupBanners() {
    return false;
}
bool velaBannersShow() {
    return false;
}
void velaBannersHide() {}
float velaBannersGetAdHeight() {
    return 80.0f;
}
bool velaBannerIsBlockingViewNeeded() {
    return false;
}
bool velaBannerIsActive() {
    return false;
}
bool velaBannerIsAlignedToTop() {
    return false;
}

bool velaSetupRewardedAds() {
    return false;
}
bool velaRewardedAds_ShowAd() {
    return false;
}
bool velaRewardedAds_IsAdReady() {
    return false;
}
bool velaRewardedAds_IsAdPlaying() {
    return false;
}

bool velaSetupLocationsManager() {
    return false;
}
int64_t velaLocationMgrShow(const char*) {
    return 100;
}
// Gives 100 for any name, null included, because the argument is never read;
// velaLocationMgrIsViewVisible() stays false even after velaLocationMgrShow().
int64_t velaLocationMgrIsLocationReady(const char*) {
    return 100;
}
bool velaLocationMgrIsViewVisible() {
    return false;
}
const char* velaLocationMgrGetLocations() {
    return "What?";
}
void velaLocationMgrReportLocation(const char*) {}
void velaLocationMgrLevelOfFirstPopupStatus(bool) {}

}  // namespace Corvane::Plugins::Vela::native
