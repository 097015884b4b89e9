// Test support for the SDK services: a root manager that hands out the services a test puts in,
// a plain service manager double, and a fixture with a fresh world, preference file and SDK state
// for every test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/ui/gui.h"
#include "sdk/core/vela_local_config.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/facade/vela.h"
#include "sdk/native/vela_native_sdk.h"
#include "sdk/services/vela_banners_debug.h"
#include "sdk/services/vela_location_debug_buttons.h"
#include "sdk/services/vela_rewarded_ads_buttons.h"
#include "tests/support/engine_fixture.h"

namespace Corvane::Plugins::Vela {

// The SDK manager of this product hands out no services. Tests of the code that uses services
// put a root manager in its place whose getters answer what the test chose.
struct VelaMgrTestAccess {
    class Mgr : public VelaMgr {
      public:
        Mgr() : VelaMgr() {}

        IVelaBanners* banners = nullptr;
        IVelaRewardedAds* rewardedAds = nullptr;
        IVelaLocationManagerService* locations = nullptr;
        IVelaAppLifeCycleManager* lifeCycle = nullptr;
        IVelaSplash* splash = nullptr;
        IVelaServiceManager* platform = nullptr;
        NullableString configJson;
        bool nativeStarted = false;
        int appIsReadyCalls = 0;
        int purchaseAdCalls = 0;

        IVelaBanners* GetBannersService() override { return banners; }
        IVelaRewardedAds* GetRewardedAdsService() override { return rewardedAds; }
        IVelaLocationManagerService* GetLocationManagerService() override { return locations; }
        IVelaAppLifeCycleManager* GetAppLifecycleManager() override { return lifeCycle; }
        IVelaSplash* GetSplashService() override { return splash; }
        IVelaServiceManager* GetImplementation() override { return platform; }
        NullableString ConfigJson() const override { return configJson; }
        bool NativeVelaStarted() const override { return nativeStarted; }
        void AppIsReady() override { ++appIsReadyCalls; }
        void PurchaseAd() override { ++purchaseAdCalls; }
    };

    // Replaces the SDK manager's instance; the next VelaMgr::ResetForTests() deletes it.
    static Mgr* Install() {
        VelaMgr::ResetForTests();
        auto* mgr = new Mgr();
        SetInstance(mgr);
        return mgr;
    }
    // Takes ownership, like Install.
    static void SetInstance(VelaMgr* mgr) { VelaMgr::_instance.store(mgr); }

    static void SetLocalConfig(VelaMgr* mgr, const std::string& json) {
        mgr->_velaLocalConfig = std::make_unique<VelaLocalConfig>(json);
    }
};

using TestVelaMgr = VelaMgrTestAccess::Mgr;

// A platform manager double: answers what the test sets, counts nothing.
class FakeServiceManager : public IVelaServiceManager {
  public:
    ResumeEvent resume;
    IVelaServiceManager* implementation = this;
    IVelaSplash* splash = nullptr;
    NullableString configJson;
    bool nativeStarted = true;

    ResumeEvent& onResumeEvent() override { return resume; }
    bool Setup(const NullableString&, const NullableString&) override { return false; }
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override { return nullptr; }
    IVelaLocationManagerService* GetLocationManagerService() override { return nullptr; }
    IVelaGameLevelData* GetGameLevelDataService() override { return nullptr; }
    IVelaRewardedAds* GetRewardedAdsService() override { return nullptr; }
    IVelaSplash* GetSplashService() override { return splash; }
    IVelaBanners* GetBannersService() override { return nullptr; }
    IVelaAnalytics* GetAnalyticsService() override { return nullptr; }
    IVelaAppsFlyer* GetAppsFlyerService() override { return nullptr; }
    IVelaServiceManager* GetImplementation() override { return implementation; }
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
    bool NativeVelaStarted() const override { return nativeStarted; }
};

// A fresh world and clock, an editor platform, an empty preference file in a temporary folder,
// and the SDK's single instances forgotten.
class VelaServicesTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::platform = engine::RuntimePlatform::OSXEditor;
        engine::Screen::SetSize(540, 960);
        folder_ = std::filesystem::temp_directory_path() /
                  ("vela_services_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_.string());
        engine::Preferences::Open((folder_ / engine::Preferences::kFileName).string());
        VelaNativeSdk::settings().sendReady = false;
        VelaNativeSdk::Reset();
        ResetSdk();
    }

    void TearDown() override {
        engine::EngineRuntime::ResetForTests();
        ResetSdk();
        engine::GUI::Reset();
        engine::Preferences::Close();
        engine::Application::SetPersistentDataPath("");
        engine::Application::platform = engine::RuntimePlatform::Android;
        VelaNativeSdk::settings().sendReady = true;
        std::filesystem::remove_all(folder_);
        EngineTest::TearDown();
    }

    static void ResetSdk() {
        VelaMgr::ResetForTests();
        VelaEventSystem::ResetForTests();
        VelaBannersDebug::ResetForTests();
        VelaRewardedAdsButtons::ResetForTests();
        VelaLocationDebugButtons::ResetForTests();
        Vela::ResetForTests();
    }

    // Reopens the preference file, as a new run of the game would.
    void ReopenPreferences() {
        engine::Preferences::Close();
        engine::Preferences::Open((folder_ / engine::Preferences::kFileName).string());
    }

    // A finger press and release at the centre of a GUI rectangle (top-left origin), one frame
    // each: a GUI button reports the press in the frame of the release.
    void Tap(engine::Rect guiRect) {
        engine::Vec2 pixel{
            guiRect.x + guiRect.width / 2,
            static_cast<float>(engine::Screen::height) - (guiRect.y + guiRect.height / 2)};
        Frames(1);  // the controls of the frame before the press are the ones that take it
        engine::Input::QueuePointerDown(pixel);
        Frames(1);
        engine::Input::QueuePointerUp(pixel);
        Frames(1);
    }

    std::filesystem::path folder_;
};

}  // namespace Corvane::Plugins::Vela
