// VelaMgr: the single instance, the service slots and getters, and the configuration helpers.
#include "sdk/core/vela_mgr.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"
#include "sdk/core/vela_versions_mgr.h"
#include "sdk/events/vela_event_system.h"

namespace Corvane::Plugins::Vela {

// Builds one VelaMgr on demand, finds services by class name, and adjusts configuration text to
// the installed packages. The analytics, AppsFlyer and crash tool getters share LookupService,
// which fills their slots once _velaSetup is true. ConstructService keeps the objects it creates
// in _ownedServices, so the pointers it hands out do not own anything. Operations that need the
// platform go to _impl and do nothing, or answer none, while it is null. The configuration helpers
// work only on the text passed in and answer none or false when it cannot be read.
std::mutex VelaMgr::_lock;
// Owns the manager although it is a plain pointer: Instance stores it and ResetForTests deletes
// it. It is atomic so that Instance can read it without taking _lock.
std::atomic<VelaMgr*> VelaMgr::_instance{nullptr};

namespace {

// The manager names its own class through the registry, like every class looked up by name.
struct VelaMgrTypeRegistrar {
    // Runs during static initialisation, so Register must not depend on globals of other source
    // files being ready. Only the two names are filled in; no way to construct the manager is
    // registered, since Instance does that.
    VelaMgrTypeRegistrar() {
        VelaTypeInfo info;
        info.fullName = VelaMgr::kFullTypeName;
        info.moduleName = VelaTypeRegistry::kModuleName;
        VelaTypeRegistry::Register(std::move(info));
    }
} g_velaMgrTypeRegistrar;

// One row ties a configuration key to the test for its package and to the line logged when the
// section is switched off. Two rows may share a test: runtimeConfig and gameLevelData both depend
// on IsGLDInstalled.
struct SectionCheck {
    const char* section;
    bool (*isInstalled)();
    const char* warning;
};

// Service sections of the configuration and the package each one needs.
constexpr SectionCheck kSectionChecks[] = {
    {"appsFlyer", &VelaVersionsMgr::IsAppsFlyerInstalled,
     "Changed appsFlyer to no in json, cause its not installed !"},
    {"referrals", &VelaVersionsMgr::IsGoogleAnalyticsInstalled,
     "Changed referrals to no in json, cause its not installed !"},
    {"runtimeConfig", &VelaVersionsMgr::IsGLDInstalled,
     "Changed runtimeConfig to no in json, cause its not installed !"},
    {"locationMgr", &VelaVersionsMgr::IsMonetizationInstalled,
     "Changed locationMgr to no in json, cause its not installed !"},
    {"splash", &VelaVersionsMgr::IsSplashInstalled,
     "Changed splash to no in json, cause its not installed !"},
    {"gameLevelData", &VelaVersionsMgr::IsGLDInstalled,
     "Changed gameLevelData to no in json, cause its not installed !"},
    {"banners", &VelaVersionsMgr::IsBannersInstalled,
     "Changed banners to no in json, cause its not installed !"},
    {"crashMonitoringTool", &VelaVersionsMgr::IsCrashMonitoringToolInstalled,
     "Changed crashMonitoringTool to no in json, cause its not installed !"},
};

// The match is exact, so "banners" is found and "Banners" is not. nullptr means that no package is
// tied to the section, and callers then leave it enabled.
const SectionCheck* FindSectionCheck(const std::string& section) {
    for (const SectionCheck& check : kSectionChecks) {
        if (section == check.section) return &check;
    }
    return nullptr;
}

// A list of accepted platforms: a new engine platform is refused by the default branch until it is
// added here.
bool IsSupportedPlatform(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::OSXEditor:
        case engine::RuntimePlatform::WindowsEditor:
        case engine::RuntimePlatform::IPhonePlayer:
        case engine::RuntimePlatform::Android:
            return true;
        default:
            return false;
    }
}

}  // namespace

// --- instance --------------------------------------------------------------------------------

VelaMgr* VelaMgr::Instance() {
    // The usual path takes no lock. The acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees the fully constructed manager.
    VelaMgr* mgr = _instance.load(std::memory_order_acquire);
    if (mgr) return mgr;
    std::lock_guard<std::mutex> lock(_lock);
    // Another thread may have built the manager while this one waited for the lock, so the pointer
    // is read again. Relaxed order is enough because the mutex already orders this read after that
    // thread's store.
    mgr = _instance.load(std::memory_order_relaxed);
    if (!mgr) {
        // A constructor that throws leaves nothing stored; the lock is released on the way out.
        mgr = new VelaMgr();
        _instance.store(mgr, std::memory_order_release);
    }
    return mgr;
}

// Throws on an unsupported platform, and the exception reaches the caller of Instance; a later
// call attempts the construction again. Starting silent keeps LookupService from logging its
// import lines.
VelaMgr::VelaMgr() {
    _silent = true;
    if (!IsSupportedPlatform(engine::Application::platform))
        throw std::runtime_error("Platform not supported for VelaMgr.");
}

VelaMgr::~VelaMgr() = default;

void VelaMgr::ResetForTests() {
    // Holding the lock keeps Instance from building a new manager until the old one is destroyed.
    // A destructor that runs here must not call Instance, which would find no manager and wait for
    // this same lock. Pointers to the manager or to services it owned are invalid afterwards and
    // must be fetched again.
    std::lock_guard<std::mutex> lock(_lock);
    delete _instance.exchange(nullptr);
}

// --- IVelaServiceManager ---------------------------------------------------------------------

bool VelaMgr::Setup(const NullableString& /*language*/, const NullableString& /*configJson*/) {
    // The native half of the SDK is not part of this product.
    return false;
}

// This getter and the ones down to GetBannersService answer nullptr without reading their slots,
// so callers must handle a missing service.
IVelaAppLifeCycleManager* VelaMgr::GetAppLifecycleManager() {
    return nullptr;
}
IVelaLocationManagerService* VelaMgr::GetLocationManagerService() {
    return nullptr;
}
IVelaGameLevelData* VelaMgr::GetGameLevelDataService() {
    return nullptr;
}
IVelaRewardedAds* VelaMgr::GetRewardedAdsService() {
    return nullptr;
}
IVelaSplash* VelaMgr::GetSplashService() {
    return nullptr;
}
IVelaBanners* VelaMgr::GetBannersService() {
    return nullptr;
}

IVelaAnalytics* VelaMgr::GetAnalyticsService() {
    return LookupService(_analyticsService, "VelaAnalyticsService",
                         "Please import VelaAnalytics.hostpackage to use Analytics services !");
}

IVelaAppsFlyer* VelaMgr::GetAppsFlyerService() {
    return LookupService(_appsFlyerService, "VelaAppsFlyerService",
                         "Please import VelaAppsFlyer.hostpackage to use AppsFlyer services !");
}

IVelaCrashTool* VelaMgr::GetCrashMonitoringToolService() {
    return LookupService(
        _crashTool, "VelaCrashToolService",
        "Please import VelaCrashTool.hostpackage to use CrashMonitoringTool services !");
}

NullableString VelaMgr::GetStore() {
    return _impl ? _impl->GetStore() : std::nullopt;
}

NullableString VelaMgr::GetAppID() {
    // A platform object alone is not enough here: the native side must have started too. GetStore
    // asks _impl without that condition.
    if (_nativeVelaStarted && _impl) return _impl->GetAppID();
    return std::nullopt;
}

void VelaMgr::SetLanguage(const NullableString& language) {
    // Without a platform object the call is dropped, not queued, so a language set too early has
    // to be set again. The same holds for the other operations that forward to _impl.
    if (_impl) _impl->SetLanguage(language);
}
void VelaMgr::ReportLevel(int level) {
    if (_impl) _impl->ReportLevel(level);
}
void VelaMgr::AppIsReady() {}
bool VelaMgr::OnBackPressed() {
    return false;
}
void VelaMgr::PurchaseAd() {
    if (_impl) _impl->PurchaseAd();
}
void VelaMgr::CancelPurchaseAd() {
    if (_impl) _impl->CancelPurchaseAd();
}
void VelaMgr::SetSceneName(const NullableString& sceneName) {
    if (_impl) _impl->SetSceneName(sceneName);
}

// --- getters answering none ------------------------------------------------------------------

IVelaNativeCampaign* VelaMgr::GetNativeCampaign() {
    return nullptr;
}
IVelaSingular* VelaMgr::GetSingular() {
    return nullptr;
}
IVelaCrossDevicePersistency* VelaMgr::GetCrossDevicePersistency() {
    return nullptr;
}
IVelaBilling* VelaMgr::GetBilling() {
    return nullptr;
}
IVelaRateUs* VelaMgr::GetRateUs() {
    return nullptr;
}
IVelaSocial* VelaMgr::GetSocial() {
    return nullptr;
}
IVelaShare* VelaMgr::GetShare() {
    return nullptr;
}
IVelaConsent* VelaMgr::GetConsentService() {
    return nullptr;
}
IVelaAudience* VelaMgr::GetAudience() {
    return nullptr;
}
IVelaInAppPurchase* VelaMgr::GetInAppPurchase() {
    return nullptr;
}
IVelaExternalConfiguration* VelaMgr::GetExternalConfiguration() {
    return nullptr;
}

// --- set-up operations -----------------------------------------------------------------------
// Without the native SDK there is nothing to put in a slot; with a service in it, the operation
// answers the service's own set-up result.

bool VelaMgr::SetupNativeCampaign() {
    _nativeCampaign = nullptr;
    return false;
}
bool VelaMgr::SetupSingular() {
    _singular = nullptr;
    return false;
}
bool VelaMgr::SetupCrossDevicePersistency() {
    _crossDevicePersistency = nullptr;
    return false;
}
bool VelaMgr::SetupBilling() {
    _billing = nullptr;
    return false;
}
bool VelaMgr::SetupRateUs() {
    _rateUs = nullptr;
    return false;
}
bool VelaMgr::SetupSocial() {
    _social = nullptr;
    return false;
}
bool VelaMgr::SetupShare() {
    _share = nullptr;
    return false;
}
bool VelaMgr::SetupConsent() {
    _consent = nullptr;
    return false;
}
bool VelaMgr::SetupAudience() {
    _audience = nullptr;
    return _audience ? _audience->Setup() : false;
}
bool VelaMgr::SetupInAppPurchase() {
    _inAppPurchase = nullptr;
    return _inAppPurchase ? _inAppPurchase->Setup() : false;
}
bool VelaMgr::SetupExternalConfiguration() {
    _externalConfiguration = nullptr;
    return _externalConfiguration ? _externalConfiguration->Setup() : false;
}
bool VelaMgr::SetupAppLifecycleManager() {
    _appLifeCycleMgrService = nullptr;
    return _appLifeCycleMgrService ? _appLifeCycleMgrService->Setup() : false;
}
bool VelaMgr::SetupLocationManagerService() {
    // The event system gets whatever the analytics slot holds at this moment, even though the
    // operation itself goes on to answer false. Run SetupAnalyticsService first if events are to
    // reach an analytics service.
    if (VelaEventSystem* eventSystem = VelaEventSystem::Instance())
        eventSystem->SetAnalyticsDelegate(_analyticsService);
    _locationsMgrService = nullptr;
    return _locationsMgrService ? _locationsMgrService->Setup() : false;
}
bool VelaMgr::SetupAnalyticsService() {
    // LookupService already writes the slot by reference, so on success this stores the same
    // pointer again. Before _velaSetup is true the getter answers nullptr, and the assignment then
    // empties the slot.
    _analyticsService = GetAnalyticsService();
    registerInternalService(_analyticsService);
    return _analyticsService != nullptr;
}
bool VelaMgr::SetupGameLevelData() {
    _gldService = nullptr;
    return _gldService ? _gldService->SetupGameLevelData() : false;
}
bool VelaMgr::SetupRewardedAdsService() {
    _rewardedAdsService = nullptr;
    return _rewardedAdsService ? _rewardedAdsService->Setup() : false;
}
bool VelaMgr::SetupSplash() {
    _splashService = nullptr;
    return _splashService ? _splashService->SetupSplash() : false;
}
bool VelaMgr::SetupBanners() {
    _bannersService = nullptr;
    return _bannersService ? _bannersService->Setup() : false;
}
bool VelaMgr::SetupCrashMonitoringTool() {
    // Works as SetupAnalyticsService does: the getter finds or creates the service, and the answer
    // tells whether there is one.
    _crashTool = GetCrashMonitoringToolService();
    registerInternalService(_crashTool);
    return _crashTool != nullptr;
}

void VelaMgr::registerInternalService(IVelaService* service) {
    // A failed lookup arrives as nullptr and is skipped, so the list holds no null entries. The
    // list stores plain pointers and does not keep the services alive.
    if (service) _registeredServices.push_back(service);
}

// --- lookups by name -------------------------------------------------------------------------

template <class I>
I* VelaMgr::LookupService(I*& slot, const char* className, const char* importLine) {
    // This test comes before the slot test, so even a service already found is withheld while
    // _velaSetup is false.
    if (!_velaSetup) return nullptr;
    // A filled slot ends the search, so repeated calls give the same object instead of
    // constructing another one.
    if (slot) return slot;
    // A miss is not remembered: the next call looks again.
    slot = GettingServiceByReflection<I>(className);
    // Since misses are not remembered, the import line is logged again on each missed call unless
    // the manager is silent.
    if (!slot && !_silent) engine::Log::Info(importLine);
    return slot;
}

// Creates the service described by info, keeps ownership in the manager and returns a plain
// pointer. nullptr means the factory returned nothing or threw a std::exception; nothing is added
// to _ownedServices in the first case.
IVelaService* VelaMgr::ConstructService(const VelaTypeInfo& info, const std::string& serviceName) {
    try {
        std::unique_ptr<IVelaService> service = info.constructWithServiceManager(this);
        if (!service) return nullptr;
        // Ownership moves into the list before the pointer is taken, because service is empty
        // after the move. The pointer stays valid for as long as its entry remains in the list.
        _ownedServices.push_back(std::move(service));
        return _ownedServices.back().get();
    } catch (const std::exception& e) {
        // A wrapper refuses an unsupported platform by throwing; the service is then absent.
        engine::Log::Error("VelaMgr::GettingServiceByReflection: " + serviceName +
                           " construction failed: " + e.what());
        return nullptr;
    }
}

// --- configuration helpers -------------------------------------------------------------------

bool VelaMgr::DefaultPackageProbe(const std::string& section) {
    const SectionCheck* check = FindSectionCheck(section);
    // A section without a row, such as "global", counts as installed.
    return check ? check->isInstalled() : true;
}

// Switches off enabled sections whose package is absent and returns the whole configuration as new
// text. With banners not installed, {"banners":{"enabled":"yes"}} comes back with "enabled" set to
// "no" and a warning is logged. None comes back for missing text, text that does not parse, or a
// top level that is not an object.
NullableString VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs(
    const NullableString& configJson, const PackageProbe& isInstalled) {
    if (!configJson) return std::nullopt;
    try {
        engine::Json config;
        std::string error;
        if (!engine::ParseJson(*configJson, config, error) || !config.is_object()) {
            engine::Log::Error("VelaMgr::sisn't manage to read config json !");
            return std::nullopt;
        }
        for (auto& member : config.items()) {
            // A reference, not a copy: the change to "enabled" further down has to land in config,
            // which is what gets written out.
            engine::Json& section = member.value();
            if (!section.is_object()) continue;
            auto enabled = section.find("enabled");
            if (enabled == section.end()) continue;
            // The setting must be text. A JSON true is logged as an error and stays as it is, and
            // the loop goes on to the next section.
            if (!enabled->is_string()) {
                engine::Log::Error("enabledValue null");
                continue;
            }
            // Only the exact text "yes" needs checking; "no", "Yes" or anything else passes
            // through unchanged.
            if (enabled->get_ref<const std::string&>() != "yes") continue;
            const SectionCheck* check = FindSectionCheck(member.key());
            if (!check) continue;
            // The caller's probe replaces the table's own test when given, but it is asked only
            // about sections that have a row in the table.
            bool installed = isInstalled ? isInstalled(member.key()) : check->isInstalled();
            if (!installed) {
                engine::Log::Warning(check->warning);
                *enabled = "no";
            }
        }
        return engine::DumpJson(config);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs: ") +
                           e.what());
        return std::nullopt;
    }
}

// True only for the text "yes" at global.debug, as in {"global":{"debug":"yes"}}. A JSON true,
// another spelling, a missing key or unreadable text all give false.
bool VelaMgr::isDebugMode(const NullableString& configJson) {
    if (!configJson) return false;
    try {
        engine::Json config;
        std::string error;
        if (!engine::ParseJson(*configJson, config, error) || !config.is_object()) return false;
        auto global = config.find("global");
        if (global == config.end() || !global->is_object()) return false;
        auto debug = global->find("debug");
        // The type test must come before get_ref below, which throws when the value is not a
        // string.
        if (debug == global->end() || !debug->is_string()) return false;
        if (debug->get_ref<const std::string&>() != "yes") return false;
        engine::Log::Info("Vela in debug mode !!");
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("VelaMgr::isDebugMode: ") + e.what());
        return false;
    }
}

bool VelaMgr::RunObbDownloaderIfNeeded() {
    NullableString store = GetStore();
    // No platform manager means no store, so nothing to download.
    if (!store) return false;
    std::string lower = *store;
    // The store name is compared without regard to case, so "Google" matches. The cast to unsigned
    // char is needed because std::tolower is undefined for negative values other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "google") return false;
    // The downloader is reached through the registry by name, so this file needs no link to its
    // class; when it is not registered the answer is false.
    std::optional<VelaTypeInfo> downloader = VelaTypeRegistry::Find(kObbDownloaderClass);
    if (!downloader) return false;
    engine::Log::Info(std::string("invoking ") + kObbDownloaderClass + ".Downloawd()");
    auto download = downloader->staticOperations.find("Download");
    // The entry may exist but hold no callable, so both are tested before the call.
    if (download == downloader->staticOperations.end() || !download->second) return false;
    try {
        VelaValue answer = download->second();
        // Only a JSON true counts as success; null, a number or the text "true" gives false.
        return answer.is_boolean() && answer.get<bool>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("VelaMgr::RunObbDownloaderIfNeeded: ") + e.what());
        return false;
    }
}

}  // namespace Corvane::Plugins::Vela
