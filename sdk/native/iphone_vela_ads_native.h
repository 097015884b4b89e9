// Stand-ins for the iPhone native SDK's banner, rewarded-ad and location-manager functions; each
// answers at once with the fixed value the managed side expects.
#pragma once

#include <cstdint>

namespace Corvane::Plugins::Vela::native {

// Strings cross the native boundary as C texts; nullptr is none. Returned texts are static.
bool velaSetupBanners();  // false
bool velaBannersShow();   // false
void velaBannersHide();
float velaBannersGetAdHeight();  // 80
bool velaBannerIsBlockingViewNeeded();
bool velaBannerIsActive();
bool velaBannerIsAlignedToTop();

bool velaSetupRewardedAds();
bool velaRewardedAds_ShowAd();
bool velaRewardedAds_IsAdReady();
bool velaRewardedAds_IsAdPlaying();

bool velaSetupLocationsManager();
int64_t velaLocationMgrShow(const char* location);             // 100
int64_t velaLocationMgrIsLocationReady(const char* location);  // 100
bool velaLocationMgrIsViewVisible();
const char* velaLocationMgrGetLocations();  // "What?"
void velaLocationMgrReportLocation(const char* location);
void velaLocationMgrLevelOfFirstPopupStatus(bool enabled);

}  // namespace Corvane::Plugins::Vela::native
