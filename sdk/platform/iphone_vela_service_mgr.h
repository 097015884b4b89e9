// IphoneVelaServiceMgr: the platform service manager of iPhone builds. The iPhone native SDK is
// not part of this build: it starts nothing and answers the fixed values of the native stand-ins
// (sdk/native/iphone_vela_service_mgr_native.h) without calling them.
#pragma once

#include "sdk/platform/i_vela_service_manager.h"

namespace Corvane::Plugins::Vela {

// The service getters, ConfigJson and NativeVelaStarted go to the root manager; GetImplementation
// answers none because there is no native half for this object to stand for.
class IphoneVelaServiceMgr : public IVelaServiceManager {
  public:
    static constexpr const char* Vela_IPHONE_STORE = "apple";

    // `rootVelaServiceMgr` must outlive this manager (the root owns it).
    explicit IphoneVelaServiceMgr(IVelaServiceManager* rootVelaServiceMgr);

    ResumeEvent& onResumeEvent() override { return _onResumeEvent; }
    bool Setup(const NullableString& configJson, const NullableString& language) override;
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override;
    IVelaLocationManagerService* GetLocationManagerService() override;
    IVelaGameLevelData* GetGameLevelDataService() override;
    IVelaRewardedAds* GetRewardedAdsService() override;
    IVelaSplash* GetSplashService() override;
    IVelaBanners* GetBannersService() override;
    IVelaAnalytics* GetAnalyticsService() override;
    IVelaAppsFlyer* GetAppsFlyerService() override;
    IVelaServiceManager* GetImplementation() override;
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

    // The root's life-cycle manager's answer; ALCRS_NONE when there is none.
    AppLifeCycleResumeState OnResume();
    void OnPaused();

  private:
    ResumeEvent _onResumeEvent;  // nothing raises it; kept for subscribers of the contract
    IVelaServiceManager* _rootVelaServiceMgr;
};

}  // namespace Corvane::Plugins::Vela
