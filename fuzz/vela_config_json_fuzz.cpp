// Fuzzes the SDK configuration JSON where the SDK reads it: the installed-package pass
// (preProcessConfigJsonAccordingToInstalledPkgs), the debug switch (isDebugMode), and the editor
// life cycle's splash switch (IsSplashEnabled, reached through AppIsReady).
#include "engine/platform/engine_runtime.h"
#include "fuzz/fuzz_support.h"
#include "sdk/contracts/i_vela_splash.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/services/host_editor_vela_app_life_cycle_manager.h"

using namespace Corvane::Plugins::Vela;

namespace {

class Splash : public IVelaSplash {
  public:
    void velaStartedEvent() override {}
    bool SetupSplash() override { return true; }
    IVelaSplash* GetImplementation() override { return this; }
};

// Serves the fuzzed configuration and a splash service; everything else is absent.
class ConfigOnlyServiceManager : public IVelaServiceManager {
  public:
    ResumeEvent resume;
    Splash splash;
    NullableString configJson;

    ResumeEvent& onResumeEvent() override { return resume; }
    bool Setup(const NullableString&, const NullableString&) override { return false; }
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override { return nullptr; }
    IVelaLocationManagerService* GetLocationManagerService() override { return nullptr; }
    IVelaGameLevelData* GetGameLevelDataService() override { return nullptr; }
    IVelaRewardedAds* GetRewardedAdsService() override { return nullptr; }
    IVelaSplash* GetSplashService() override { return &splash; }
    IVelaBanners* GetBannersService() override { return nullptr; }
    IVelaAnalytics* GetAnalyticsService() override { return nullptr; }
    IVelaAppsFlyer* GetAppsFlyerService() override { return nullptr; }
    IVelaServiceManager* GetImplementation() override { return this; }
    NullableString GetStore() override { return std::nullopt; }
    NullableString GetAppID() override { return std::nullopt; }
    NullableString ConfigJson() const override { return configJson; }
    void SetLanguage(const NullableString&) override {}
    void ReportLevel(int) override {}
    void AppIsReady() override {}
    bool OnBackPressed() override { return false; }
    void PurchaseAd() override {}
    void CancelPurchaseAd() override {}
    void SetSceneName(const NullableString&) override {}
    bool NativeVelaStarted() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        engine::EngineRuntime::Init();
        return true;
    }();
    (void)once;
    fuzz::Quiet();
    const NullableString config = fuzz::Text(data, size);
    // Half the sections count as installed, chosen by the input's first byte.
    const unsigned salt = size > 0 ? data[0] : 0;
    auto probe = [salt](const std::string& section) { return ((section.size() + salt) & 1) != 0; };
    NullableString processed = VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs(config, probe);
    (void)VelaMgr::isDebugMode(config);
    if (processed) {
        // What the pass writes back must read again, with nothing left to change.
        NullableString again = VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs(processed, probe);
        if (!again || *again != *processed) __builtin_trap();
        (void)VelaMgr::isDebugMode(processed);
    }
    ConfigOnlyServiceManager services;
    services.configJson = config;
    HostEditorVelaAppLifeCycleManager lifeCycle(&services);
    lifeCycle.AppIsReady();
    lifeCycle.SplashIsDone();
    return 0;
}
