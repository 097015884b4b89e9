// VelaMgr: the root of the publishing SDK layer — one per process; owns the SDK configuration, the
// platform service manager and one slot per optional SDK service, and hands the services out.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "sdk/contracts/i_vela_analytics.h"
#include "sdk/contracts/i_vela_app_life_cycle_manager.h"
#include "sdk/contracts/i_vela_apps_flyer.h"
#include "sdk/contracts/i_vela_audience.h"
#include "sdk/contracts/i_vela_banners.h"
#include "sdk/contracts/i_vela_billing.h"
#include "sdk/contracts/i_vela_consent.h"
#include "sdk/contracts/i_vela_crash_tool.h"
#include "sdk/contracts/i_vela_cross_device_persistency.h"
#include "sdk/contracts/i_vela_external_configuration.h"
#include "sdk/contracts/i_vela_game_level_data.h"
#include "sdk/contracts/i_vela_in_app_purchase.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/i_vela_native_campaign.h"
#include "sdk/contracts/i_vela_rate_us.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/i_vela_share.h"
#include "sdk/contracts/i_vela_singular.h"
#include "sdk/contracts/i_vela_social.h"
#include "sdk/contracts/i_vela_splash.h"
#include "sdk/contracts/vela_types.h"
#include "sdk/core/vela_local_config.h"
#include "sdk/core/vela_type_registry.h"
#include "sdk/platform/i_vela_service_manager.h"

namespace Corvane::Plugins::Vela {

// Every caller fetches a service at the moment it needs it and must accept none (nullptr): the
// native half of the SDK is not part of this product, so Setup reports failure, nothing is
// attached and the getters answer none. The pointers handed out are borrowed; the manager owns
// what it creates and lives until the process ends.
//
// Instance() is safe from any thread. Everything else belongs to the main thread, except the
// subscription to onResumeEvent, which is atomic.
class VelaMgr : public IVelaServiceManager {
  public:
    static constexpr const char* kFullTypeName = "Corvane.Plugins.Vela.VelaMgr";
    static constexpr const char* kObbDownloaderClass = "Corvane.Plugins.Vela.VelaObbDownloader";

    // The single instance, created on first use. Throws std::runtime_error("Platform not
    // supported for VelaMgr.") on a platform other than the two desktop editors, iPhone and
    // Android; nothing is stored then and the next call tries again.
    static VelaMgr* Instance();

    ~VelaMgr() override;
    VelaMgr(const VelaMgr&) = delete;
    VelaMgr& operator=(const VelaMgr&) = delete;

    // --- IVelaServiceManager ---------------------------------------------------------------
    ResumeEvent& onResumeEvent() override { return _onResumeEvent; }
    // Reports failure at once; nothing is stored or created. (The root manager's arguments come
    // language first, unlike the platform managers'.)
    bool Setup(const NullableString& language, const NullableString& configJson) override;
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override;
    IVelaLocationManagerService* GetLocationManagerService() override;
    IVelaGameLevelData* GetGameLevelDataService() override;
    IVelaRewardedAds* GetRewardedAdsService() override;
    IVelaSplash* GetSplashService() override;
    IVelaBanners* GetBannersService() override;
    IVelaAnalytics* GetAnalyticsService() override;
    IVelaAppsFlyer* GetAppsFlyerService() override;
    // The platform service manager (_impl).
    IVelaServiceManager* GetImplementation() override { return _impl; }
    NullableString GetStore() override;
    // The platform manager's app id once the native SDK has started; none before.
    NullableString GetAppID() override;
    NullableString ConfigJson() const override { return _configJson; }
    void SetLanguage(const NullableString& language) override;
    void ReportLevel(int level) override;
    // The app is ready to show SDK content; nothing to tell in this product.
    void AppIsReady() override;
    // Whether the SDK consumed the back key: never, the caller handles it.
    bool OnBackPressed() override;
    void PurchaseAd() override;
    void CancelPurchaseAd() override;
    void SetSceneName(const NullableString& sceneName) override;
    bool NativeVelaStarted() const override { return _nativeVelaStarted; }

    // --- properties -----------------------------------------------------------------------
    bool DebugMode() const { return _debugMode; }
    void SetDebugMode(bool debugMode) { _debugMode = debugMode; }
    // The parsed configuration; none until a set-up stores one.
    const VelaLocalConfig* LocalConfig() const { return _velaLocalConfig.get(); }
    // Always the empty text (not none).
    std::string BundleIdentifier() const { return std::string(); }

    // --- service getters (none in this product) --------------------------------------------
    IVelaNativeCampaign* GetNativeCampaign();
    IVelaSingular* GetSingular();
    IVelaCrossDevicePersistency* GetCrossDevicePersistency();
    IVelaBilling* GetBilling();
    IVelaRateUs* GetRateUs();
    IVelaSocial* GetSocial();
    IVelaShare* GetShare();
    IVelaConsent* GetConsentService();
    IVelaAudience* GetAudience();
    IVelaInAppPurchase* GetInAppPurchase();
    IVelaExternalConfiguration* GetExternalConfiguration();
    // The lookup getters (analytics, crash tool, AppsFlyer) answer none until set-up completed;
    // then they look the service class up by name and keep what they find.
    IVelaCrashTool* GetCrashMonitoringToolService();

    // --- set-up operations (no caller in this product) --------------------------------------
    bool SetupNativeCampaign();
    bool SetupSingular();
    bool SetupCrossDevicePersistency();
    bool SetupBilling();
    bool SetupRateUs();
    bool SetupSocial();
    bool SetupShare();
    bool SetupConsent();
    bool SetupAudience();
    bool SetupInAppPurchase();
    bool SetupExternalConfiguration();
    bool SetupAppLifecycleManager();
    bool SetupLocationManagerService();
    bool SetupAnalyticsService();
    bool SetupGameLevelData();
    bool SetupRewardedAdsService();
    bool SetupSplash();
    bool SetupBanners();
    bool SetupCrashMonitoringTool();

    // --- helpers of the full set-up sequence ------------------------------------------------
    // Which package a configuration section needs, by section name ("banners" → banners
    // package present?). The default asks VelaVersionsMgr.
    using PackageProbe = std::function<bool(const std::string& section)>;
    static bool DefaultPackageProbe(const std::string& section);

    // Sets the "enabled" member of every enabled service section whose package is missing to
    // "no" and writes the configuration back out (member order kept). None for none text or text
    // that is not a JSON object.
    static NullableString preProcessConfigJsonAccordingToInstalledPkgs(
        const NullableString& configJson, const PackageProbe& isInstalled = DefaultPackageProbe);
    // True when the configuration's "global" section has "debug": "yes" (exactly).
    static bool isDebugMode(const NullableString& configJson);
    // On the Google store, runs the expansion-file downloader's static "Download" when the class
    // is present; true only when it answered the boolean true.
    bool RunObbDownloaderIfNeeded();

    // Finds "Corvane.Plugins.Vela." + serviceName in the class registry and constructs it with
    // this manager; none when the class, its constructor or the interface I is missing.
    template <class I>
    I* GettingServiceByReflection(const std::string& serviceName);

    // Services registered during set-up: the receivers of velaStartedEvent.
    const std::vector<IVelaService*>& registeredServices() const { return _registeredServices; }

    // Tests: drops the instance so the next Instance() constructs a fresh one. Pointers handed
    // out before become invalid.
    static void ResetForTests();

  private:
    friend struct VelaMgrTestAccess;

    VelaMgr();

    // Constructs a registered class; the object is kept by the manager when it offers I.
    IVelaService* ConstructService(const VelaTypeInfo& info, const std::string& serviceName);
    template <class I>
    I* LookupService(I*& slot, const char* className, const char* importLine);
    void registerInternalService(IVelaService* service);

    // Instance fields, in declared order.
    ResumeEvent _onResumeEvent;
    IVelaServiceManager* _impl = nullptr;
    IVelaGameLevelData* _gldService = nullptr;
    IVelaAppLifeCycleManager* _appLifeCycleMgrService = nullptr;
    IVelaLocationManagerService* _locationsMgrService = nullptr;
    IVelaRewardedAds* _rewardedAdsService = nullptr;
    IVelaSplash* _splashService = nullptr;
    IVelaBanners* _bannersService = nullptr;
    IVelaAnalytics* _analyticsService = nullptr;
    IVelaCrashTool* _crashTool = nullptr;
    IVelaExternalConfiguration* _externalConfiguration = nullptr;
    IVelaAudience* _audience = nullptr;
    IVelaInAppPurchase* _inAppPurchase = nullptr;
    IVelaShare* _share = nullptr;
    IVelaRateUs* _rateUs = nullptr;
    IVelaSocial* _social = nullptr;
    IVelaBilling* _billing = nullptr;
    IVelaCrossDevicePersistency* _crossDevicePersistency = nullptr;
    IVelaNativeCampaign* _nativeCampaign = nullptr;
    IVelaSingular* _singular = nullptr;
    IVelaAppsFlyer* _appsFlyerService = nullptr;
    IVelaConsent* _consent = nullptr;
    std::vector<IVelaService*> _registeredServices;
    NullableString _configJson;
    bool _debugMode = false;
    bool _velaSetup = false;
    bool _nativeVelaStarted = false;
    bool _silent = false;
    std::unique_ptr<VelaLocalConfig> _velaLocalConfig;

    // What the lookups constructed; slots point into these.
    std::vector<std::unique_ptr<IVelaService>> _ownedServices;

    static std::mutex _lock;
    static std::atomic<VelaMgr*> _instance;
};

template <class I>
I* VelaMgr::GettingServiceByReflection(const std::string& serviceName) {
    std::optional<VelaTypeInfo> self = VelaTypeRegistry::Find(kFullTypeName);
    if (!self) {
        engine::Log::Error("velaMgrType NULL !!");
        return nullptr;
    }
    std::optional<VelaTypeInfo> info =
        VelaTypeRegistry::Find(std::string(VelaTypeRegistry::kNamespace) + serviceName);
    if (!info) {
        engine::Log::Info("VelaMgr::GettingServiceByReflection: " + serviceName +
                          " type NULL ! assembly:" + self->moduleName);
        return nullptr;
    }
    if (!info->constructWithServiceManager) return nullptr;
    IVelaService* service = ConstructService(*info, serviceName);
    if (!service) return nullptr;
    I* typed = dynamic_cast<I*>(service);
    if (!typed) {
        // Not the requested interface: drop what was just built.
        _ownedServices.pop_back();
        return nullptr;
    }
    return typed;
}

}  // namespace Corvane::Plugins::Vela
