// HostEditorVelaServiceMgr: the editor's simulated native start-up and its fixed answers.
#include "sdk/platform/host_editor_vela_service_mgr.h"

#include "engine/core/log.h"
#include "sdk/core/vela_mgr.h"

namespace Corvane::Plugins::Vela {

// Answers the platform contract inside the editor with no native code behind it. Set-up succeeds
// and signals readiness through the VelaMgr singleton, while most service getters, the
// configuration and the started flag are read from the borrowed root manager passed in here. A
// null root is tolerated: those calls then give null, none or false. Language, level, scene and
// purchase calls are dropped.
HostEditorVelaServiceMgr::HostEditorVelaServiceMgr(IVelaServiceManager* rootVelaServiceMgr)
    : _rootVelaServiceMgr(rootVelaServiceMgr) {}

bool HostEditorVelaServiceMgr::Setup(const NullableString&, const NullableString&) {
    engine::Log::Info("HostEditor::initializeVelaService stub");
    // Goes to the singleton because this class's own AppIsReady is empty and would signal nothing.
    // The call runs before Setup returns, so its effects happen while the caller is still inside
    // set-up.
    VelaMgr::Instance()->AppIsReady();
    return true;
}

IVelaAppLifeCycleManager* HostEditorVelaServiceMgr::GetAppLifecycleManager() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetAppLifecycleManager() : nullptr;
}
IVelaLocationManagerService* HostEditorVelaServiceMgr::GetLocationManagerService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetLocationManagerService() : nullptr;
}
IVelaGameLevelData* HostEditorVelaServiceMgr::GetGameLevelDataService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetGameLevelDataService() : nullptr;
}
IVelaRewardedAds* HostEditorVelaServiceMgr::GetRewardedAdsService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetRewardedAdsService() : nullptr;
}
IVelaSplash* HostEditorVelaServiceMgr::GetSplashService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetSplashService() : nullptr;
}
IVelaBanners* HostEditorVelaServiceMgr::GetBannersService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetBannersService() : nullptr;
}
IVelaAnalytics* HostEditorVelaServiceMgr::GetAnalyticsService() {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->GetAnalyticsService() : nullptr;
}
IVelaAppsFlyer* HostEditorVelaServiceMgr::GetAppsFlyerService() {
    // Null even when a root is present, unlike the getters above, so callers must check the
    // result.
    return nullptr;
}
NullableString HostEditorVelaServiceMgr::GetStore() {
    return std::string("google");
}
NullableString HostEditorVelaServiceMgr::GetAppID() {
    return std::nullopt;
}
NullableString HostEditorVelaServiceMgr::ConfigJson() const {
    return _rootVelaServiceMgr ? _rootVelaServiceMgr->ConfigJson() : std::nullopt;
}
void HostEditorVelaServiceMgr::SetLanguage(const NullableString&) {}
void HostEditorVelaServiceMgr::ReportLevel(int) {}
void HostEditorVelaServiceMgr::AppIsReady() {}
bool HostEditorVelaServiceMgr::OnBackPressed() {
    // False means the back key was not consumed, which leaves its handling to the caller.
    return false;
}
void HostEditorVelaServiceMgr::PurchaseAd() {}
void HostEditorVelaServiceMgr::CancelPurchaseAd() {}
void HostEditorVelaServiceMgr::SetSceneName(const NullableString&) {}
bool HostEditorVelaServiceMgr::NativeVelaStarted() const {
    // Reads the root's flag, so a true result from Setup does not by itself make this true.
    return _rootVelaServiceMgr && _rootVelaServiceMgr->NativeVelaStarted();
}

AppLifeCycleResumeState HostEditorVelaServiceMgr::OnResume() {
    engine::Log::Info("HostEditor::OnResume stub");
    // Fixed answer; the root's life-cycle manager is not consulted.
    return AppLifeCycleResumeState::ALCRS_RESUME;
}

void HostEditorVelaServiceMgr::OnPaused() {
    engine::Log::Info("HostEditor::OnPaused stub");
}

}  // namespace Corvane::Plugins::Vela
