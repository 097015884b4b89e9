// HostEditorVelaServiceMgr: the platform service manager of the desktop development editors. It
// simulates a working native SDK: set-up succeeds and declares the app ready at once.
#pragma once

#include "sdk/platform/i_vela_service_manager.h"

namespace Corvane::Plugins::Vela {

// The service getters, ConfigJson and NativeVelaStarted go to the root manager; GetImplementation
// answers the manager itself (the editor is its own "native half").
class HostEditorVelaServiceMgr : public IVelaServiceManager {
  public:
    // `rootVelaServiceMgr` must outlive this manager (the root owns it).
    explicit HostEditorVelaServiceMgr(IVelaServiceManager* rootVelaServiceMgr);

    ResumeEvent& onResumeEvent() override { return _onResumeEvent; }
    // Logs "HostEditor::initializeVelaService stub", tells the SDK manager the app is ready and
    // answers true, whatever the arguments.
    bool Setup(const NullableString& configJson, const NullableString& language) override;
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override;
    IVelaLocationManagerService* GetLocationManagerService() override;
    IVelaGameLevelData* GetGameLevelDataService() override;
    IVelaRewardedAds* GetRewardedAdsService() override;
    IVelaSplash* GetSplashService() override;
    IVelaBanners* GetBannersService() override;
    IVelaAnalytics* GetAnalyticsService() override;
    IVelaAppsFlyer* GetAppsFlyerService() override;
    IVelaServiceManager* GetImplementation() override { return this; }
    NullableString GetStore() override;
    NullableString GetAppID() override;
    NullableString ConfigJson() const override;
    void SetLanguage(const NullableString& language) override;
    void ReportLevel(int level) override;
    void AppIsReady() override;
    bool OnBackPressed() override;
    void PurchaseAd() override;
    void CancelPurchaseAd() override;
    void SetSceneName(const NullableString& sceneName) override;
    bool NativeVelaStarted() const override;

    // The editor always reports a plain resume, never a new session.
    AppLifeCycleResumeState OnResume();
    void OnPaused();

  private:
    ResumeEvent _onResumeEvent;  // nothing raises it; kept for subscribers of the contract
    IVelaServiceManager* _rootVelaServiceMgr;
};

}  // namespace Corvane::Plugins::Vela
