// The three platform service managers: their fixed answers, the getters forwarded to the root
// manager, the editor's simulated start-up, and the iPhone native stand-ins.
#include <functional>
#include <memory>
#include <string>

#include "sdk/contracts/i_vela_app_life_cycle_manager.h"
#include "sdk/native/iphone_vela_ads_native.h"
#include "sdk/native/iphone_vela_analytics_native.h"
#include "sdk/native/iphone_vela_app_life_cycle_native.h"
#include "sdk/native/iphone_vela_service_mgr_native.h"
#include "sdk/platform/android_vela_service_mgr.h"
#include "sdk/platform/host_editor_vela_service_mgr.h"
#include "sdk/platform/iphone_vela_service_mgr.h"
#include "sdk/services/iphone_vela_app_life_cycle_manager.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using State = AppLifeCycleResumeState;

// A root manager that answers a distinct pointer from every getter, so forwarding shows.
class RootDouble : public FakeServiceManager {
  public:
    // Null until a test assigns it, which lets ResumeAndPause cover both the missing and the
    // present manager. Not owned.
    IVelaAppLifeCycleManager* lifeCycle = nullptr;
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override { return lifeCycle; }
    IVelaLocationManagerService* GetLocationManagerService() override {
        return Fake<IVelaLocationManagerService>(1);
    }
    IVelaGameLevelData* GetGameLevelDataService() override { return Fake<IVelaGameLevelData>(2); }
    IVelaRewardedAds* GetRewardedAdsService() override { return Fake<IVelaRewardedAds>(3); }
    IVelaSplash* GetSplashService() override { return Fake<IVelaSplash>(4); }
    IVelaBanners* GetBannersService() override { return Fake<IVelaBanners>(5); }
    IVelaAnalytics* GetAnalyticsService() override { return Fake<IVelaAnalytics>(6); }
    // Deliberately not null: the platform managers are expected to return null for this service,
    // and a forwarded call would show up as this address.
    IVelaAppsFlyer* GetAppsFlyerService() override { return Fake<IVelaAppsFlyer>(7); }

    // Never dereferenced: only compared.
    template <class T>
    static T* Fake(int n) {
        // The number picks the address: 3 gives 0x3000. Numbers start at 1, so no fake is null,
        // and distinct numbers cannot compare equal across services.
        return reinterpret_cast<T*>(static_cast<uintptr_t>(0x1000 * n));
    }
};

class PlatformManagersTest : public VelaServicesTest {
  protected:
    // A fixture member, so it outlives the managers that each test builds with a pointer to it.
    RootDouble root;
};

TEST_F(PlatformManagersTest, FixedAnswersPerPlatform) {
    // One row per platform. The nullable columns tell "no answer" (nullopt) from a text, which an
    // empty string could not do.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<IVelaServiceManager>(IVelaServiceManager*)> make;
        bool setup;
        NullableString store;
        NullableString appId;
        bool implementationIsSelf;
    } cases[] = {
        {"android",
         [](IVelaServiceManager* r) { return std::make_unique<AndroidVelaServiceMgr>(r); }, false,
         std::string("google"), std::nullopt, false},
        {"iphone", [](IVelaServiceManager* r) { return std::make_unique<IphoneVelaServiceMgr>(r); },
         false, std::string("apple"), std::string("What"), false},
        {"editor",
         [](IVelaServiceManager* r) { return std::make_unique<HostEditorVelaServiceMgr>(r); }, true,
         std::string("google"), std::nullopt, true},
    };
    VelaMgrTestAccess::Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, on the same root, and destroyed at the end of the iteration.
        std::unique_ptr<IVelaServiceManager> m = c.make(&root);
        EXPECT_EQ(m->Setup(std::string("{}"), std::string("en")), c.setup);
        EXPECT_EQ(m->GetStore(), c.store);
        EXPECT_EQ(m->GetAppID(), c.appId);
        // The editor manager is its own implementation. The two phone managers return null, so
        // code using this getter has to allow for that.
        EXPECT_EQ(m->GetImplementation(), c.implementationIsSelf ? m.get() : nullptr);
        EXPECT_EQ(m->GetAppsFlyerService(), nullptr);  // never forwarded
        EXPECT_FALSE(m->OnBackPressed());
        // These six calls have no result to compare; the row passes if they return without
        // throwing.
        m->SetLanguage(std::string("de"));
        m->ReportLevel(3);
        m->PurchaseAd();
        m->CancelPurchaseAd();
        m->SetSceneName(std::string("main"));
        m->AppIsReady();
        // Nothing raises the resume event; subscribing and unsubscribing work.
        auto token = m->onResumeEvent().AddListener([](State) {});
        // True means that the token was still registered, so the subscription had really been
        // stored.
        EXPECT_TRUE(m->onResumeEvent().RemoveListener(token));
    }
    // Compares characters, not addresses, and ties the constant to the "apple" that GetStore()
    // returned above.
    EXPECT_STREQ(IphoneVelaServiceMgr::Vela_IPHONE_STORE, "apple");
}

TEST_F(PlatformManagersTest, ServiceGettersConfigAndStartFlagComeFromTheRoot) {
    root.configJson = R"({"banners": {"enabled": "yes"}})";
    AndroidVelaServiceMgr android(&root);
    IphoneVelaServiceMgr iphone(&root);
    HostEditorVelaServiceMgr editor(&root);
    // The list type is spelled out because the three pointers have different types, and a bare
    // braced list could not deduce a common one.
    for (IVelaServiceManager* m :
         std::initializer_list<IVelaServiceManager*>{&android, &iphone, &editor}) {
        EXPECT_EQ(m->GetLocationManagerService(), root.GetLocationManagerService());
        EXPECT_EQ(m->GetGameLevelDataService(), root.GetGameLevelDataService());
        EXPECT_EQ(m->GetRewardedAdsService(), root.GetRewardedAdsService());
        EXPECT_EQ(m->GetSplashService(), root.GetSplashService());
        EXPECT_EQ(m->GetBannersService(), root.GetBannersService());
        EXPECT_EQ(m->GetAnalyticsService(), root.GetAnalyticsService());
        // root.lifeCycle is left null in this test; ResumeAndPause covers the case where it is
        // set.
        EXPECT_EQ(m->GetAppLifecycleManager(), nullptr);
        EXPECT_EQ(m->ConfigJson(), root.configJson);
        // Changed after the managers were built and checked in both directions, so the flag has to
        // be read from the root at every call. A copy taken in the constructor would fail the
        // second check.
        root.nativeStarted = true;
        EXPECT_TRUE(m->NativeVelaStarted());
        root.nativeStarted = false;
        EXPECT_FALSE(m->NativeVelaStarted());
    }
}

TEST_F(PlatformManagersTest, EditorSetupDeclaresTheAppReadyAtOnce) {
    // The editor manager gets the installed manager as its root here, because that one counts
    // AppIsReady calls.
    TestVelaMgr* mgr = VelaMgrTestAccess::Install();
    HostEditorVelaServiceMgr editor(mgr);
    // Neither a configuration nor a language is needed for the simulated start to succeed.
    EXPECT_TRUE(editor.Setup(std::nullopt, std::nullopt));
    EXPECT_TRUE(log.Contains("HostEditor::initializeVelaService stub"));
    EXPECT_EQ(mgr->appIsReadyCalls, 1);
}

TEST_F(PlatformManagersTest, ResumeAndPause) {
    HostEditorVelaServiceMgr editor(&root);
    // The root has no life-cycle manager at this point, yet the editor reports a resume: its
    // answer is fixed and does not depend on the root.
    EXPECT_EQ(editor.OnResume(), State::ALCRS_RESUME);  // never a new session
    EXPECT_TRUE(log.Contains("HostEditor::OnResume stub"));
    editor.OnPaused();
    EXPECT_TRUE(log.Contains("HostEditor::OnPaused stub"));

    AndroidVelaServiceMgr android(&root);
    IphoneVelaServiceMgr iphone(&root);
    EXPECT_EQ(android.OnResume(), State::ALCRS_NONE);  // no life-cycle manager
    EXPECT_EQ(iphone.OnResume(), State::ALCRS_NONE);
    // Passes by returning: a pause without a life-cycle manager has to be harmless.
    android.OnPaused();

    // Derives from the iPhone class to override just two methods. It serves Android as well, since
    // the root hands it out through the common interface.
    class CountingLifeCycle : public IphoneVelaAppLifeCycleManager {
      public:
        CountingLifeCycle() : IphoneVelaAppLifeCycleManager(nullptr) {}
        // A value that neither phone manager gave a moment ago, so seeing it proves that the call
        // was forwarded.
        State OnResume() override { return State::ALCRS_NEW_SESSION; }
        void OnPaused() override { ++paused; }
        int paused = 0;
    } lifeCycle;
    // Assigned after both phone managers were built, so they must ask the root at each call and
    // not keep what it returned earlier.
    root.lifeCycle = &lifeCycle;
    EXPECT_EQ(android.OnResume(), State::ALCRS_NEW_SESSION);
    EXPECT_EQ(iphone.OnResume(), State::ALCRS_NEW_SESSION);
    android.OnPaused();
    iphone.OnPaused();
    // One pause from each phone manager. The earlier Android pause ran before this object was
    // attached and does not count.
    EXPECT_EQ(lifeCycle.paused, 2);
}

// Plain functions without world or manager, hence no fixture. The wrappers' iPhone results in the
// other tests rest on these values, so changing one here means changing it there too.
TEST(IphoneNativeStandIns, AnswerTheirFixedValues) {
    EXPECT_FALSE(native::velaSetup("{}", "en"));
    // Reappears as the iPhone manager's app ID in FixedAnswersPerPlatform.
    EXPECT_STREQ(native::velaServiceManager_getAppID(), "What");
    EXPECT_EQ(native::velaAlmOnResume(), 0);
    EXPECT_FALSE(native::velaRequestEngagement("dp", "{}"));
    EXPECT_EQ(native::velaAudienceGetAge(), 19);
    EXPECT_EQ(native::velaAudiencegetAudienceMode(), 1);
    // The comparison is case-sensitive: this text starts in lower case, the two similar ones below
    // in upper case.
    EXPECT_STREQ(native::velaExtConfigurationGetExperimentGroup(), "what?");
    EXPECT_STREQ(native::velaGetConsent(), "What?");
    EXPECT_FALSE(native::velaSetupBanners());
    EXPECT_FALSE(native::velaBannersShow());
    // The iPhone banner service passes this height on, even though showing a banner fails.
    EXPECT_FLOAT_EQ(native::velaBannersGetAdHeight(), 80.0f);
    EXPECT_FALSE(native::velaRewardedAds_IsAdReady());
    EXPECT_EQ(native::velaLocationMgrShow("preLevel"), 100);
    // Not zero, which is why the location service calls an iPhone location ready although its
    // set-up returns false.
    EXPECT_EQ(native::velaLocationMgrIsLocationReady("preLevel"), 100);
    EXPECT_STREQ(native::velaLocationMgrGetLocations(), "What?");
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
