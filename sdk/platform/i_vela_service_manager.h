// IVelaServiceManager: the platform seam of the SDK layer (native start-up, store, app id, level
// and scene reports, the ad-removal purchase, back key, readiness) and the root of the service
// getters.
#pragma once

#include "engine/core/event.h"
#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

class IVelaAppLifeCycleManager;
class IVelaLocationManagerService;
class IVelaGameLevelData;
class IVelaRewardedAds;
class IVelaSplash;
class IVelaBanners;
class IVelaAnalytics;
class IVelaAppsFlyer;

// Operations in declared order, which is also the order of their dispatch slots. The root manager
// (VelaMgr) implements it and hands itself to the platform managers and the service wrappers;
// each platform manager keeps that root and forwards the service getters to it.
//
// Every pointer handed out is borrowed: the root manager owns the services and the platform
// manager, and they live as long as it does. A getter answers nullptr when the service is absent.
class IVelaServiceManager {
  public:
    using ResumeEvent = engine::AtomicEvent<AppLifeCycleResumeState>;

    virtual ~IVelaServiceManager() = default;

    // Subscribe and unsubscribe are atomic, from any thread.
    virtual ResumeEvent& onResumeEvent() = 0;
    // Starts the native SDK; false when it could not be started.
    virtual bool Setup(const NullableString& configJson, const NullableString& language) = 0;

    virtual IVelaAppLifeCycleManager* GetAppLifecycleManager() = 0;
    virtual IVelaLocationManagerService* GetLocationManagerService() = 0;
    virtual IVelaGameLevelData* GetGameLevelDataService() = 0;
    virtual IVelaRewardedAds* GetRewardedAdsService() = 0;
    virtual IVelaSplash* GetSplashService() = 0;
    virtual IVelaBanners* GetBannersService() = 0;
    virtual IVelaAnalytics* GetAnalyticsService() = 0;
    virtual IVelaAppsFlyer* GetAppsFlyerService() = 0;

    // The platform object that does the work (the root answers its platform manager; a platform
    // manager answers itself, or nullptr where it has no native half to stand for).
    virtual IVelaServiceManager* GetImplementation() = 0;
    // The store the build targets ("google", "apple"), or none.
    virtual NullableString GetStore() = 0;
    virtual NullableString GetAppID() = 0;
    // The SDK configuration JSON handed to set-up, or none.
    virtual NullableString ConfigJson() const = 0;
    virtual void SetLanguage(const NullableString& language) = 0;
    virtual void ReportLevel(int level) = 0;
    // The app is ready to show SDK content.
    virtual void AppIsReady() = 0;
    // Whether the SDK consumed the back key.
    virtual bool OnBackPressed() = 0;
    // The ad-removal purchase was made / undone.
    virtual void PurchaseAd() = 0;
    virtual void CancelPurchaseAd() = 0;
    virtual void SetSceneName(const NullableString& sceneName) = 0;
    // Whether the native SDK has started; the life-cycle wrapper forwards nothing before it has.
    virtual bool NativeVelaStarted() const = 0;
};

}  // namespace Corvane::Plugins::Vela
