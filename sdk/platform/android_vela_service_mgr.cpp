// AndroidVelaServiceMgr: fixed answers, getters forwarded to the root manager.
#include "sdk/platform/android_vela_service_mgr.h"

#include "sdk/contracts/i_vela_app_life_cycle_manager.h"

namespace Corvane::Plugins::Vela {

// Acts as a thin layer over a root service manager: most service getters, the config text and the
// native-started flag come from the root, while set-up, store, app id and the notification calls
// have fixed answers or empty bodies. The root may be null, and every forwarding call tests for
// that, giving null, none or false. It is asked again on each call, so a non-null root must stay
// valid as long as this object is used.
AndroidVelaServiceMgr::AndroidVelaServiceMgr(IVelaServiceManager* rootVelaServiceMgr)
    : _rootVelaServiceMgr(rootVelaServiceMgr) {}

bool AndroidVelaServiceMgr::Setup(const NullableString&, const NullableString&) {
    return false;
}

IVelaAppLifeCycleManager* AndroidVelaServiceMgr::GetAppLifecycleManager() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetAppLifecycleManager() : nullptr;
}
IVelaLocationManagerService* AndroidVelaServiceMgr::GetLocationManagerService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetLocationManagerService() : nullptr;
}
IVelaGameLevelData* AndroidVelaServiceMgr::GetGameLevelDataService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetGameLevelDataService() : nullptr;
}
IVelaRewardedAds* AndroidVelaServiceMgr::GetRewardedAdsService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetRewardedAdsService() : nullptr;
}
IVelaSplash* AndroidVelaServiceMgr::GetSplashService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetSplashService() : nullptr;
}
IVelaBanners* AndroidVelaServiceMgr::GetBannersService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetBannersService() : nullptr;
}
IVelaAnalytics* AndroidVelaServiceMgr::GetAnalyticsService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetAnalyticsService() : nullptr;
}
// Not forwarded: the answer is null even when the root has such a service, so callers must handle
// its absence.
IVelaAppsFlyer* AndroidVelaServiceMgr::GetAppsFlyerService() {
    return nullptr;
}
IVelaServiceManager* AndroidVelaServiceMgr::GetImplementation() {
    return nullptr;
}
NullableString AndroidVelaServiceMgr::GetStore() {
    return std::string("google");
}
NullableString AndroidVelaServiceMgr::GetAppID() {
    return std::nullopt;
}
// Two cases look alike to the caller: no root, and a root whose own config is none.
NullableString AndroidVelaServiceMgr::ConfigJson() const {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->ConfigJson() : std::nullopt;
}
void AndroidVelaServiceMgr::SetLanguage(const NullableString&) {}
void AndroidVelaServiceMgr::ReportLevel(int) {}
void AndroidVelaServiceMgr::AppIsReady() {}
bool AndroidVelaServiceMgr::OnBackPressed() {
    return false;
}
void AndroidVelaServiceMgr::PurchaseAd() {}
void AndroidVelaServiceMgr::CancelPurchaseAd() {}
void AndroidVelaServiceMgr::SetSceneName(const NullableString&) {}
bool AndroidVelaServiceMgr::NativeVelaStarted() const {
    return _rootVelaServiceMgr && _rootVelaServiceMgr->NativeVelaStarted();
}

// The manager can be missing in two ways, with no root or with a root that returns null; testing
// the getter's result covers both, and either gives ALCRS_NONE.
AppLifeCycleResumeState AndroidVelaServiceMgr::OnResume() {
    IVelaAppLifeCycleManager* alm = GetAppLifecycleManager();
    return alm ? alm->OnResume() : AppLifeCycleResumeState::ALCRS_NONE;
}

// Looks the manager up again instead of keeping the one OnResume() used; without one the pause is
// dropped.
void AndroidVelaServiceMgr::OnPaused() {
    if (IVelaAppLifeCycleManager* alm = GetAppLifecycleManager()) alm->OnPaused();
}

}  // namespace Corvane::Plugins::Vela
