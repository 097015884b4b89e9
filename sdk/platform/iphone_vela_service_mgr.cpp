// IphoneVelaServiceMgr: fixed answers, getters forwarded to the root manager.
#include "sdk/platform/iphone_vela_service_mgr.h"

#include "sdk/contracts/i_vela_app_life_cycle_manager.h"

namespace Corvane::Plugins::Vela {

// Stands in for the native layer on iPhone: set-up reports failure, the store and app id are
// constants, and most service getters, the configuration and the started flag come from the
// borrowed root manager. Resume and pause take one step more, fetching the life-cycle manager
// through the root and calling it. A null root yields null, none or false instead of a crash.
IphoneVelaServiceMgr::IphoneVelaServiceMgr(IVelaServiceManager* rootVelaServiceMgr)
    : _rootVelaServiceMgr(rootVelaServiceMgr) {}

bool IphoneVelaServiceMgr::Setup(const NullableString&, const NullableString&) {
    // Fails whatever the arguments, and does not signal readiness to anything before returning.
    return false;
}

IVelaAppLifeCycleManager* IphoneVelaServiceMgr::GetAppLifecycleManager() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetAppLifecycleManager() : nullptr;
}
IVelaLocationManagerService* IphoneVelaServiceMgr::GetLocationManagerService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetLocationManagerService() : nullptr;
}
IVelaGameLevelData* IphoneVelaServiceMgr::GetGameLevelDataService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetGameLevelDataService() : nullptr;
}
IVelaRewardedAds* IphoneVelaServiceMgr::GetRewardedAdsService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetRewardedAdsService() : nullptr;
}
IVelaSplash* IphoneVelaServiceMgr::GetSplashService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetSplashService() : nullptr;
}
IVelaBanners* IphoneVelaServiceMgr::GetBannersService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetBannersService() : nullptr;
}
IVelaAnalytics* IphoneVelaServiceMgr::GetAnalyticsService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetAnalyticsService() : nullptr;
}
IVelaAppsFlyer* IphoneVelaServiceMgr::GetAppsFlyerService() {
    // Not forwarded, so the answer is null even if the root has such a service.
    return nullptr;
}
IVelaServiceManager* IphoneVelaServiceMgr::GetImplementation() {
    // Callers must test for null before chaining a call onto this result.
    return nullptr;
}
NullableString IphoneVelaServiceMgr::GetStore() {
    return std::string(Vela_IPHONE_STORE);
}
NullableString IphoneVelaServiceMgr::GetAppID() {
    return std::string("What");
}
NullableString IphoneVelaServiceMgr::ConfigJson() const {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->ConfigJson() : std::nullopt;
}
void IphoneVelaServiceMgr::SetLanguage(const NullableString&) {}
void IphoneVelaServiceMgr::ReportLevel(int) {}
void IphoneVelaServiceMgr::AppIsReady() {}
bool IphoneVelaServiceMgr::OnBackPressed() {
    return false;
}
void IphoneVelaServiceMgr::PurchaseAd() {}
void IphoneVelaServiceMgr::CancelPurchaseAd() {}
void IphoneVelaServiceMgr::SetSceneName(const NullableString&) {}
bool IphoneVelaServiceMgr::NativeVelaStarted() const {
    // The null test comes first, so a missing root reads as not started.
    return _rootVelaServiceMgr && _rootVelaServiceMgr->NativeVelaStarted();
}

AppLifeCycleResumeState IphoneVelaServiceMgr::OnResume() {
    IVelaAppLifeCycleManager* alm = GetAppLifecycleManager();
    // ALCRS_NONE covers two cases, a null root and a root without a life-cycle manager, because
    // the getter returns null for both.
    return alm ? alm->OnResume() : AppLifeCycleResumeState::ALCRS_NONE;
}

void IphoneVelaServiceMgr::OnPaused() {
    // With no manager the pause is silently dropped.
    if (IVelaAppLifeCycleManager* alm = GetAppLifecycleManager()) alm->OnPaused();
}

}  // namespace Corvane::Plugins::Vela
