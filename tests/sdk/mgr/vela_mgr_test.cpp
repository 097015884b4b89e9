// VelaMgr: the single instance and the platform check, the getters without a native SDK, lookups
// by class name, the configuration pruning, the debug flag and the expansion-file downloader.
#include "sdk/core/vela_mgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"
#include "sdk/events/vela_event_system.h"
#include "tests/support/engine_fixture.h"

namespace Corvane::Plugins::Vela {

// Reaches the flags that only a full SDK start-up would set.
struct VelaMgrTestAccess {
    // The lookup getters answer none until this flag is set, and Setup returns false in these
    // tests, so a test that wants a lookup to reach the type registry sets it here.
    static void SetVelaSetup(VelaMgr& m, bool v) { m._velaSetup = v; }
    // Opens the manager's own gate on GetAppID. The fake platform manager reports itself as
    // started from the beginning, which shows that the root manager consults this flag and not the
    // platform's answer.
    static void SetNativeVelaStarted(VelaMgr& m, bool v) { m._nativeVelaStarted = v; }
    static void SetSilent(VelaMgr& m, bool v) { m._silent = v; }
    // Stores a plain pointer without taking ownership. The tests pass the address of a local
    // object, so they must set it back to null before that object goes out of scope; the fixture's
    // TearDown resets the manager only after the test body has ended.
    static void SetImpl(VelaMgr& m, IVelaServiceManager* impl) { m._impl = impl; }
};

namespace {

using engine::RuntimePlatform;

// A platform manager that answers a chosen store and app id and records what it was told.
class FakePlatformManager : public IVelaServiceManager {
  public:
    // Starts out as none. GetStore reads it on each call, so a test can change the store between
    // table rows without attaching the fake again.
    NullableString store;
    NullableString appId = std::string("app-7");
    // One text per recorded call, with its argument where it has one, in call order. Comparing the
    // whole list therefore catches a missing, extra or reordered forward as well as a wrong
    // argument.
    std::vector<std::string> calls;

    ResumeEvent& onResumeEvent() override { return resume_; }
    bool Setup(const NullableString&, const NullableString&) override { return false; }
    IVelaAppLifeCycleManager* GetAppLifecycleManager() override { return nullptr; }
    IVelaLocationManagerService* GetLocationManagerService() override { return nullptr; }
    IVelaGameLevelData* GetGameLevelDataService() override { return nullptr; }
    IVelaRewardedAds* GetRewardedAdsService() override { return nullptr; }
    IVelaSplash* GetSplashService() override { return nullptr; }
    IVelaBanners* GetBannersService() override { return nullptr; }
    IVelaAnalytics* GetAnalyticsService() override { return nullptr; }
    IVelaAppsFlyer* GetAppsFlyerService() override { return nullptr; }
    IVelaServiceManager* GetImplementation() override { return this; }
    NullableString GetStore() override { return store; }
    NullableString GetAppID() override { return appId; }
    NullableString ConfigJson() const override { return std::nullopt; }
    // The argument is dereferenced unchecked, so a test must forward a real text here and in
    // SetSceneName, never none.
    void SetLanguage(const NullableString& l) override { calls.push_back("SetLanguage " + *l); }
    void ReportLevel(int level) override {
        calls.push_back("ReportLevel " + std::to_string(level));
    }
    void AppIsReady() override { calls.push_back("AppIsReady"); }
    // Deliberately differs from the false that the root manager returns, so a test can tell
    // whether the root passed the back key on or answered for itself.
    bool OnBackPressed() override { return true; }
    void PurchaseAd() override { calls.push_back("PurchaseAd"); }
    void CancelPurchaseAd() override { calls.push_back("CancelPurchaseAd"); }
    void SetSceneName(const NullableString& s) override { calls.push_back("SetSceneName " + *s); }
    bool NativeVelaStarted() const override { return true; }

  private:
    ResumeEvent resume_;
};

// The smallest service interface, to stand for a looked-up service class.
class FakeCrashTool : public IVelaCrashTool {
  public:
    explicit FakeCrashTool(IVelaServiceManager* mgr) : root(mgr) {}
    void velaStartedEvent() override {}
    void AddBreadCrumb(const NullableString&) override {}
    void ClearAllBreradCrumbs() override {}
    IVelaCrashTool* GetImplementation() override { return this; }
    // The manager handed to the constructor, kept but not owned, so a test can check which manager
    // the lookup passed in.
    IVelaServiceManager* root;
};

// A class that is a service but not the one asked for.
class NotACrashTool : public IVelaService {
  public:
    // Implements only the base service interface. A lookup can construct this class, but the
    // result does not convert to IVelaCrashTool, which is the refusal the test needs.
    void velaStartedEvent() override {}
};

// The registry keys are full names with the namespace, while callers of the lookup pass only the
// last part, such as "VelaCrashToolService". A test class must be registered under the full form
// or the lookup will not find it.
constexpr const char* kCrashToolClass = "Corvane.Plugins.Vela.VelaCrashToolService";
constexpr const char* kAnalyticsClass = "Corvane.Plugins.Vela.VelaAnalyticsService";
constexpr const char* kAppsFlyerClass = "Corvane.Plugins.Vela.VelaAppsFlyerService";

// Gives each test a fresh manager and event system, a supported platform and a registry in which
// the manager's own class is registered but the looked-up service classes and the downloader are
// not. TearDown undoes this, so tests do not depend on the order they run in.
class VelaMgrTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::Reset();
        // Must be set before the first call to Instance, because constructing the manager checks
        // the platform and throws on an unsupported one.
        engine::Application::platform = RuntimePlatform::Android;
        VelaMgr::ResetForTests();
        VelaEventSystem::ResetForTests();
        // The looked-up classes belong to the services; each test registers what it needs and
        // the originals come back afterwards.
        for (const char* name : {kCrashToolClass, kAnalyticsClass, kAppsFlyerClass,
                                 VelaMgr::kObbDownloaderClass, VelaMgr::kFullTypeName}) {
            // The entry is copied before it is unregistered on the next line. A name that was not
            // registered is skipped here, so TearDown leaves it absent as well.
            if (auto info = VelaTypeRegistry::Find(name)) saved_.push_back(*info);
            VelaTypeRegistry::Unregister(name);
        }
        // The lookup first needs the manager's own type entry and gives up with an error if it is
        // missing, so it goes back in even though the loop above removed it. It has no factory and
        // no static operations because only its presence and module name are needed.
        VelaTypeRegistry::Register({VelaMgr::kFullTypeName, VelaTypeRegistry::kModuleName, {}, {}});
    }
    void TearDown() override {
        VelaMgr::ResetForTests();
        VelaEventSystem::ResetForTests();
        // Clears whatever the test registered before the saved entries return. Without this, a
        // fake class would stay behind for any name that had no original entry.
        for (const char* name : {kCrashToolClass, kAnalyticsClass, kAppsFlyerClass,
                                 VelaMgr::kObbDownloaderClass, VelaMgr::kFullTypeName})
            VelaTypeRegistry::Unregister(name);
        for (auto& info : saved_) VelaTypeRegistry::Register(info);
        engine::Application::Reset();
        EngineTest::TearDown();
    }

    static void RegisterCrashTool() {
        VelaTypeInfo info;
        info.fullName = kCrashToolClass;
        info.moduleName = "test";
        // The factory hands ownership of the new object to its caller as a base service pointer;
        // the lookup then has to convert it to the interface it was asked for.
        info.constructWithServiceManager = [](IVelaServiceManager* m) {
            return std::unique_ptr<IVelaService>(new FakeCrashTool(m));
        };
        VelaTypeRegistry::Register(info);
    }

    // Copies of the entries removed in SetUp, registered again in TearDown.
    std::vector<VelaTypeInfo> saved_;
};

// --- instance and platform ----------------------------------------------------------------------

TEST_F(VelaMgrTest, InstanceExistsOnlyOnTheTwoEditorsIPhoneAndAndroid) {
    struct Case {
        RuntimePlatform platform;
        bool supported;
    };
    const Case cases[] = {{RuntimePlatform::OSXEditor, true},
                          {RuntimePlatform::WindowsEditor, true},
                          {RuntimePlatform::IPhonePlayer, true},
                          {RuntimePlatform::Android, true},
                          {RuntimePlatform::LinuxPlayer, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        // The instance from the previous row has to go first, otherwise it could be returned
        // without the new platform being checked at all.
        VelaMgr::ResetForTests();
        engine::Application::platform = c.platform;
        if (c.supported) {
            VelaMgr* mgr = VelaMgr::Instance();
            ASSERT_NE(mgr, nullptr);
            EXPECT_EQ(VelaMgr::Instance(), mgr);
        } else {
            // Every call throws: a failed construction is not stored.
            for (int i = 0; i < 2; ++i) {
                // The exception is caught by hand because the message is compared too, not only
                // the type. An exception of another type is not caught here and fails the test.
                try {
                    VelaMgr::Instance();
                    ADD_FAILURE() << "no exception";
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Platform not supported for VelaMgr.");
                }
            }
        }
    }
    // Back on a supported platform the next call succeeds.
    engine::Application::platform = RuntimePlatform::IPhonePlayer;
    // No reset is needed before this call: the last table row is the unsupported platform, so no
    // instance was stored.
    EXPECT_NE(VelaMgr::Instance(), nullptr);
}

TEST_F(VelaMgrTest, ConcurrentFirstCallsShareOneInstance) {
    // The vector has its full size before the threads start and each thread writes only its own
    // slot, so the results need no lock. They are read only after all the threads have been
    // joined.
    std::vector<VelaMgr*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = VelaMgr::Instance(); });
    for (auto& t : threads) t.join();
    // Two instances would give a set of size 2, and so would one thread seeing null while the
    // others see an instance. If all eight saw null the size would still be 1, which is why the
    // element itself is checked as well.
    std::set<VelaMgr*> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), 1u);
    EXPECT_NE(*distinct.begin(), nullptr);
}

// --- without a native SDK -----------------------------------------------------------------------

TEST_F(VelaMgrTest, SetupFailsAndEveryGetterAnswersNone) {
    VelaMgr& mgr = *VelaMgr::Instance();
    EXPECT_FALSE(mgr.Setup(std::nullopt, std::nullopt));
    // A well-formed configuration makes no difference: set-up fails for lack of a native SDK, not
    // because of its arguments.
    EXPECT_FALSE(mgr.Setup(std::string("en"), std::string(R"({"global": {"debug": "yes"}})")));

    // The getters return unrelated interface types, so each result is converted to a plain const
    // void pointer to fit one table. The name is there only to identify the getter in a failure
    // message.
    const std::vector<std::pair<const char*, std::function<const void*()>>> getters = {
        {"GetNativeCampaign", [&] { return static_cast<const void*>(mgr.GetNativeCampaign()); }},
        {"GetSingular", [&] { return static_cast<const void*>(mgr.GetSingular()); }},
        {"GetCrossDevicePersistency",
         [&] { return static_cast<const void*>(mgr.GetCrossDevicePersistency()); }},
        {"GetBilling", [&] { return static_cast<const void*>(mgr.GetBilling()); }},
        {"GetRateUs", [&] { return static_cast<const void*>(mgr.GetRateUs()); }},
        {"GetSocial", [&] { return static_cast<const void*>(mgr.GetSocial()); }},
        {"GetShare", [&] { return static_cast<const void*>(mgr.GetShare()); }},
        {"GetConsentService", [&] { return static_cast<const void*>(mgr.GetConsentService()); }},
        {"GetAudience", [&] { return static_cast<const void*>(mgr.GetAudience()); }},
        {"GetInAppPurchase", [&] { return static_cast<const void*>(mgr.GetInAppPurchase()); }},
        {"GetExternalConfiguration",
         [&] { return static_cast<const void*>(mgr.GetExternalConfiguration()); }},
        {"GetAppLifecycleManager",
         [&] { return static_cast<const void*>(mgr.GetAppLifecycleManager()); }},
        {"GetLocationManagerService",
         [&] { return static_cast<const void*>(mgr.GetLocationManagerService()); }},
        {"GetAnalyticsService",
         [&] { return static_cast<const void*>(mgr.GetAnalyticsService()); }},
        {"GetGameLevelDataService",
         [&] { return static_cast<const void*>(mgr.GetGameLevelDataService()); }},
        {"GetRewardedAdsService",
         [&] { return static_cast<const void*>(mgr.GetRewardedAdsService()); }},
        {"GetSplashService", [&] { return static_cast<const void*>(mgr.GetSplashService()); }},
        {"GetBannersService", [&] { return static_cast<const void*>(mgr.GetBannersService()); }},
        {"GetCrashMonitoringToolService",
         [&] { return static_cast<const void*>(mgr.GetCrashMonitoringToolService()); }},
        {"GetAppsFlyerService",
         [&] { return static_cast<const void*>(mgr.GetAppsFlyerService()); }},
    };
    // Even with the service classes registered: set-up never completed.
    RegisterCrashTool();
    for (auto& [name, get] : getters) {
        EXPECT_EQ(get(), nullptr) << name;
    }

    EXPECT_FALSE(mgr.OnBackPressed());
    EXPECT_FALSE(mgr.OnBackPressed());
    // Unlike the app id, store and configuration below, which are none, a missing bundle
    // identifier is an empty text.
    EXPECT_EQ(mgr.BundleIdentifier(), "");
    EXPECT_EQ(mgr.GetAppID(), std::nullopt);
    EXPECT_EQ(mgr.GetStore(), std::nullopt);
    EXPECT_EQ(mgr.ConfigJson(), std::nullopt);
    EXPECT_EQ(mgr.LocalConfig(), nullptr);
    EXPECT_EQ(mgr.GetImplementation(), nullptr);
    EXPECT_FALSE(mgr.NativeVelaStarted());
    EXPECT_FALSE(mgr.DebugMode());
    // The debug flag can be switched by hand although set-up has failed; it does not depend on a
    // configuration having been read.
    mgr.SetDebugMode(true);
    EXPECT_TRUE(mgr.DebugMode());
    // Nothing to forward to, nothing to fail.
    mgr.AppIsReady();
    mgr.SetLanguage("fr");
    mgr.ReportLevel(3);
    mgr.PurchaseAd();
    mgr.CancelPurchaseAd();
    mgr.SetSceneName("main");
}

// The fixture has unregistered the analytics class, so a lookup that got as far as the registry
// would log a missing type. An empty log shows that the set-up check comes first.
TEST_F(VelaMgrTest, LookupGetterBeforeSetupIsSilent) {
    log.Clear();
    EXPECT_EQ(VelaMgr::Instance()->GetAnalyticsService(), nullptr);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(VelaMgrTest, EverySetupOperationFailsAndLeavesTheGettersNone) {
    VelaMgr& mgr = *VelaMgr::Instance();
    const std::vector<std::pair<const char*, bool (VelaMgr::*)()>> setups = {
        {"SetupNativeCampaign", &VelaMgr::SetupNativeCampaign},
        {"SetupSingular", &VelaMgr::SetupSingular},
        {"SetupCrossDevicePersistency", &VelaMgr::SetupCrossDevicePersistency},
        {"SetupBilling", &VelaMgr::SetupBilling},
        {"SetupRateUs", &VelaMgr::SetupRateUs},
        {"SetupSocial", &VelaMgr::SetupSocial},
        {"SetupShare", &VelaMgr::SetupShare},
        {"SetupConsent", &VelaMgr::SetupConsent},
        {"SetupAudience", &VelaMgr::SetupAudience},
        {"SetupInAppPurchase", &VelaMgr::SetupInAppPurchase},
        {"SetupExternalConfiguration", &VelaMgr::SetupExternalConfiguration},
        {"SetupAppLifecycleManager", &VelaMgr::SetupAppLifecycleManager},
        {"SetupLocationManagerService", &VelaMgr::SetupLocationManagerService},
        {"SetupAnalyticsService", &VelaMgr::SetupAnalyticsService},
        {"SetupGameLevelData", &VelaMgr::SetupGameLevelData},
        {"SetupRewardedAdsService", &VelaMgr::SetupRewardedAdsService},
        {"SetupSplash", &VelaMgr::SetupSplash},
        {"SetupBanners", &VelaMgr::SetupBanners},
        {"SetupCrashMonitoringTool", &VelaMgr::SetupCrashMonitoringTool},
    };
    for (auto& [name, setup] : setups) {
        // The inner parentheses are required: a function call binds more tightly than the member
        // pointer operator.
        EXPECT_FALSE((mgr.*setup)()) << name;
    }
    // A set-up operation that fails must not leave an entry behind, not even a null one, in the
    // list of registered services.
    EXPECT_TRUE(mgr.registeredServices().empty());
    EXPECT_EQ(mgr.GetLocationManagerService(), nullptr);
    // The location set-up handed the (absent) analytics service to the event system first.
    VelaEventSystem* events = VelaEventSystem::LiveInstance();
    // This stops the test when there is no live event system, so the next line cannot dereference
    // null.
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->analyticsDelegate(), nullptr);
}

TEST_F(VelaMgrTest, ForwardingOperationsReachAnAttachedPlatformManager) {
    VelaMgr& mgr = *VelaMgr::Instance();
    FakePlatformManager platform;
    platform.store = "google";
    VelaMgrTestAccess::SetImpl(mgr, &platform);
    mgr.SetLanguage("fr");
    mgr.ReportLevel(4);
    mgr.PurchaseAd();
    mgr.CancelPurchaseAd();
    mgr.SetSceneName("level4");
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"SetLanguage fr", "ReportLevel 4", "PurchaseAd",
                                        "CancelPurchaseAd", "SetSceneName level4"}));
    EXPECT_EQ(mgr.GetStore(), "google");
    // GetImplementation gives back the attached object itself, whereas before anything is attached
    // it answers null.
    EXPECT_EQ(mgr.GetImplementation(), &platform);
    // The app id waits for the native SDK's start.
    EXPECT_EQ(mgr.GetAppID(), std::nullopt);
    // The app id was already available from the fake in the check above, so this flag is the only
    // thing that changes between none and "app-7".
    VelaMgrTestAccess::SetNativeVelaStarted(mgr, true);
    EXPECT_EQ(mgr.GetAppID(), "app-7");
    // The root manager's own answer stands: the back key is the caller's.
    EXPECT_FALSE(mgr.OnBackPressed());
    VelaMgrTestAccess::SetImpl(mgr, nullptr);
}

// --- lookups by class name ----------------------------------------------------------------------

TEST_F(VelaMgrTest, LookupAfterSetupFindsConstructsAndKeepsTheService) {
    VelaMgr& mgr = *VelaMgr::Instance();
    VelaMgrTestAccess::SetVelaSetup(mgr, true);

    // Missing class: logged, none, and not remembered.
    log.Clear();
    // This miss comes before the class is registered, and the same getter succeeds later in the
    // test. A lookup that remembered failures would keep answering none.
    EXPECT_EQ(mgr.GetCrashMonitoringToolService(), nullptr);
    EXPECT_TRUE(
        log.Contains("VelaMgr::GettingServiceByReflection: VelaCrashToolService type NULL ! "
                     "assembly:pinstring_game"));
    // Silent by default: no package-import line.
    EXPECT_FALSE(log.Contains("Please import"));

    RegisterCrashTool();
    IVelaCrashTool* tool = mgr.GetCrashMonitoringToolService();
    ASSERT_NE(tool, nullptr);
    // Constructed with the root manager itself.
    EXPECT_EQ(dynamic_cast<FakeCrashTool*>(tool)->root, &mgr);
    // Calling the factory again would give a new object, so an equal pointer shows that the first
    // one was kept. Callers may therefore hold the pointer between calls while the manager lives.
    EXPECT_EQ(mgr.GetCrashMonitoringToolService(), tool);

    // Set-up succeeds now because the getter finds a service. The list then holds exactly one
    // entry, so the earlier getter calls did not register anything themselves.
    EXPECT_TRUE(mgr.SetupCrashMonitoringTool());
    ASSERT_EQ(mgr.registeredServices().size(), 1u);
    EXPECT_EQ(mgr.registeredServices()[0], static_cast<IVelaService*>(tool));
}

TEST_F(VelaMgrTest, LookupMissesLogThePackageImportLineWhenNotSilent) {
    VelaMgr& mgr = *VelaMgr::Instance();
    VelaMgrTestAccess::SetVelaSetup(mgr, true);
    // Both flags matter: without completed set-up the getters return before the lookup, and while
    // silent the missing class is logged without the import line.
    VelaMgrTestAccess::SetSilent(mgr, false);
    struct Case {
        std::function<const void*()> get;
        const char* line;
    };
    const Case cases[] = {
        {[&] { return static_cast<const void*>(mgr.GetAnalyticsService()); },
         "Please import VelaAnalytics.hostpackage to use Analytics services !"},
        {[&] { return static_cast<const void*>(mgr.GetAppsFlyerService()); },
         "Please import VelaAppsFlyer.hostpackage to use AppsFlyer services !"},
        {[&] { return static_cast<const void*>(mgr.GetCrashMonitoringToolService()); },
         "Please import VelaCrashTool.hostpackage to use CrashMonitoringTool services !"},
    };
    for (const Case& c : cases) {
        // Clearing the log for each row ensures that the line found was written by this getter and
        // not by an earlier one.
        log.Clear();
        EXPECT_EQ(c.get(), nullptr);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

TEST_F(VelaMgrTest, LookupRefusesClassesThatCannotBeTheService) {
    VelaMgr& mgr = *VelaMgr::Instance();
    struct Case {
        const char* name;
        VelaTypeInfo::ServiceFactory factory;
        const char* logged;  // nullptr: no line at all
    };
    const Case cases[] = {
        {"no constructor taking the service manager", nullptr, nullptr},
        {"another interface",
         [](IVelaServiceManager*) { return std::unique_ptr<IVelaService>(new NotACrashTool()); },
         nullptr},
        {"constructor refuses the platform",
         [](IVelaServiceManager*) -> std::unique_ptr<IVelaService> {
             // An exception from a service constructor must not escape the lookup. The caller gets
             // null, and the exception's message ends up in an error line.
             throw std::runtime_error("Platform not supported for VelaCrashToolService");
         },
         "construction failed: Platform not supported for VelaCrashToolService"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row registers under the same name without removing the previous entry, so the test
        // relies on a new registration replacing the old one.
        VelaTypeRegistry::Register({kCrashToolClass, "test", c.factory, {}});
        log.Clear();
        // The lookup is called directly, so the set-up flag that guards the public getters is not
        // needed here.
        EXPECT_EQ(mgr.GettingServiceByReflection<IVelaCrashTool>("VelaCrashToolService"), nullptr);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
        } else {
            EXPECT_TRUE(log.Texts().empty());
        }
    }
}

TEST_F(VelaMgrTest, LookupWithoutTheManagersOwnClassLogsAndAnswersNone) {
    VelaTypeRegistry::Unregister(VelaMgr::kFullTypeName);
    // The service class itself is present and constructible, so the missing manager entry is the
    // only reason left for the lookup to fail.
    RegisterCrashTool();
    EXPECT_EQ(
        VelaMgr::Instance()->GettingServiceByReflection<IVelaCrashTool>("VelaCrashToolService"),
        nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "velaMgrType NULL !!"));
}

// --- configuration pruning ----------------------------------------------------------------------

struct PruneCase {
    const char* name;
    NullableString input;
    // Section names for which the installed-package probe answers false; any other name counts as
    // installed.
    std::set<std::string> missingSections;
    NullableString output;
    // If this is empty the log must be empty too. Otherwise each listed line must appear, but
    // further lines are tolerated.
    std::vector<std::pair<engine::LogLevel, std::string>> lines;  // expected log lines
};

TEST_F(VelaMgrTest, PruningSetsSectionsOfMissingPackagesToNo) {
    using engine::LogLevel;
    // A section changes only if it is a known service section, its enabled value is exactly the
    // text "yes" and its package is missing. In the first row banners goes from "yes" to "no"
    // while its "top" member and the installed splash stay as they were. "YES", true and null are
    // left alone. Output is compact JSON in the original key order, and input that is not a
    // readable object gives none.
    const std::vector<PruneCase> cases = {
        {"missing banners package",
         R"({"global": {"debug": "no"}, "banners": {"enabled": "yes", "top": false}, "splash": {"enabled": "yes"}})",
         {"banners"},
         R"({"global":{"debug":"no"},"banners":{"enabled":"no","top":false},"splash":{"enabled":"yes"}})",
         {{LogLevel::Warning, "Changed banners to no in json, cause its not installed !"}}},
        {"every package present: the text is only normalised",
         "{ \"rateUs\" : { \"coolDown\" : 30 },\n \"locationMgr\": {\"enabled\": \"yes\"} }",
         {},
         R"({"rateUs":{"coolDown":30},"locationMgr":{"enabled":"yes"}})",
         {}},
        {"enabled that is not text",
         R"({"banners": {"enabled": true}, "splash": {"enabled": null}})",
         {"banners", "splash"},
         R"({"banners":{"enabled":true},"splash":{"enabled":null}})",
         {{LogLevel::Error, "enabledValue null"}}},
        {"disabled or unknown sections are left alone",
         R"({"banners": {"enabled": "no"}, "custom": {"enabled": "yes"}, "splash": {"enabled": "YES"}})",
         {"banners", "custom", "splash"},
         R"({"banners":{"enabled":"no"},"custom":{"enabled":"yes"},"splash":{"enabled":"YES"}})",
         {}},
        {"array",
         R"([{"banners": {"enabled": "yes"}}])",
         {},
         std::nullopt,
         {{LogLevel::Error, "VelaMgr::sisn't manage to read config json !"}}},
        {"malformed",
         R"({"banners": {"enabled": "yes")",
         {},
         std::nullopt,
         {{LogLevel::Error, "VelaMgr::sisn't manage to read config json !"}}},
        {"nested past the reader's depth limit",
         std::string(5000, '[') + std::string(5000, ']'),
         {},
         std::nullopt,
         {{LogLevel::Error, "VelaMgr::sisn't manage to read config json !"}}},
        {"none", std::nullopt, {}, std::nullopt, {}},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The probe answers true for installed. With {"banners"} as the missing set, "banners"
        // gives false and "splash" gives true.
        auto probe = [&c](const std::string& section) { return !c.missingSections.count(section); };
        EXPECT_EQ(VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs(c.input, probe), c.output);
        for (auto& [level, text] : c.lines) {
            EXPECT_TRUE(log.Contains(level, text)) << text;
        }
        if (c.lines.empty()) {
            EXPECT_TRUE(log.Texts().empty());
        }
    }
}

TEST_F(VelaMgrTest, PruningNamesEveryServiceSectionInItsWarning) {
    const char* sections[] = {"appsFlyer", "referrals",     "runtimeConfig", "locationMgr",
                              "splash",    "gameLevelData", "banners",       "crashMonitoringTool"};
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        log.Clear();
        // For "banners" this builds {"banners": {"enabled": "yes"}}. The expected text has no
        // spaces because the configuration is written out again in compact form.
        std::string input = std::string(R"({")") + section + R"(": {"enabled": "yes"}})";
        NullableString out = VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs(
            input, [](const std::string&) { return false; });
        EXPECT_EQ(out, std::string(R"({")") + section + R"(":{"enabled":"no"}})");
        EXPECT_TRUE(log.Contains(
            engine::LogLevel::Warning,
            std::string("Changed ") + section + " to no in json, cause its not installed !"));
    }
}

TEST_F(VelaMgrTest, PruningWithTheRealPackageChecksChangesNothing) {
    // On a device every package counts as installed.
    NullableString out = VelaMgr::preProcessConfigJsonAccordingToInstalledPkgs(
        std::string(R"({"banners": {"enabled": "yes"}, "appsFlyer": {"enabled": "yes"}})"));
    EXPECT_EQ(out, std::string(R"({"banners":{"enabled":"yes"},"appsFlyer":{"enabled":"yes"}})"));
    EXPECT_FALSE(log.Contains("Changed"));
}

// --- debug flag ---------------------------------------------------------------------------------

TEST_F(VelaMgrTest, DebugFlagIsExactlyTheTextYesInTheGlobalSection) {
    struct Case {
        NullableString json;
        bool debug;
    };
    // Only a lower-case text "yes" under "debug" inside a "global" object counts. Another case, a
    // boolean, a "global" that is not an object, a top-level "debug", an array root, broken text
    // and none all give false without an exception.
    const Case cases[] = {
        {R"({"global": {"debug": "yes"}})", true},
        {R"({"banners": {}, "global": {"debug": "yes", "x": 1}})", true},
        {R"({"global": {"debug": "Yes"}})", false},
        {R"({"global": {"debug": true}})", false},
        {R"({"global": {"debug": "no"}})", false},
        {R"({"global": "yes"})", false},
        {R"({"debug": "yes"})", false},
        {R"([{"global": {"debug": "yes"}}])", false},
        {"{global", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.value_or("(none)"));
        log.Clear();
        EXPECT_EQ(VelaMgr::isDebugMode(c.json), c.debug);
        // Checked in both directions: the line must appear when the flag is on and must be absent
        // when it is off.
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "Vela in debug mode !!"), c.debug);
    }
}

// --- expansion-file downloader ------------------------------------------------------------------

TEST_F(VelaMgrTest, DownloaderRunsOnlyOnTheGoogleStoreAndOnlyTrueCounts) {
    VelaMgr& mgr = *VelaMgr::Instance();
    EXPECT_FALSE(mgr.RunObbDownloaderIfNeeded());  // no platform manager, no store

    FakePlatformManager platform;
    VelaMgrTestAccess::SetImpl(mgr, &platform);
    int downloads = 0;
    VelaValue answer = true;
    VelaTypeInfo downloader{VelaMgr::kObbDownloaderClass, "test", {}, {}};
    // Captures the counter and the answer by reference, so one descriptor serves all the rows:
    // each row sets what the operation returns and then reads how often it ran.
    downloader.staticOperations["Download"] = [&] {
        ++downloads;
        return answer;
    };

    struct Case {
        NullableString store;
        bool registered;
        VelaValue answer;
        bool result;
        int downloads;
    };
    // The store name is compared without regard to case, so "GOOGLE" and "google" both run the
    // download. Running is not succeeding: the text "true" gives one download but a false result,
    // because only the boolean true counts. "Google" without a registered class runs nothing and
    // returns false.
    const Case cases[] = {
        {std::string("apple"), true, true, false, 0},
        {std::string("Google"), false, true, false, 0},
        {std::string("GOOGLE"), true, true, true, 1},
        {std::string("google"), true, false, false, 1},
        {std::string("google"), true, "true", false, 1},
        {std::nullopt, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store.value_or("(none)"));
        downloads = 0;
        platform.store = c.store;
        answer = c.answer;
        // Removes the previous row's entry, so a row with registered set to false really finds no
        // downloader class.
        VelaTypeRegistry::Unregister(VelaMgr::kObbDownloaderClass);
        if (c.registered) VelaTypeRegistry::Register(downloader);
        log.Clear();
        EXPECT_EQ(mgr.RunObbDownloaderIfNeeded(), c.result);
        EXPECT_EQ(downloads, c.downloads);
        EXPECT_EQ(log.Contains("invoking Corvane.Plugins.Vela.VelaObbDownloader.Downloawd()"),
                  c.downloads > 0);
    }
    // The fake is a local object, so the manager must let go of it before the test ends.
    VelaMgrTestAccess::SetImpl(mgr, nullptr);
}

// --- resume event -------------------------------------------------------------------------------

TEST_F(VelaMgrTest, ResumeEventTakesSubscribersFromAnyThread) {
    auto& event = VelaMgr::Instance()->onResumeEvent();
    std::atomic<int> heard{0};
    std::vector<std::thread> threads;
    // One token list per thread, so the event is the only object the threads modify at the same
    // time and its own locking is what gets tested.
    std::vector<std::vector<engine::ListenerToken>> tokens(4);
    for (size_t t = 0; t < tokens.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                tokens[t].push_back(event.AddListener([&](AppLifeCycleResumeState) { ++heard; }));
        });
    }
    for (auto& t : threads) t.join();
    // Four threads with 100 subscriptions each make 400; a smaller count would mean that
    // concurrent additions overwrote one another.
    EXPECT_EQ(event.listenerCount(), 400u);
    event.Invoke(AppLifeCycleResumeState::ALCRS_RESUME);
    EXPECT_EQ(heard.load(), 400);
    for (auto& list : tokens)
        for (auto token : list) {
            // A token removes its listener once, so success for all 400 also shows that no two
            // threads were given the same token. The listeners refer to the local counter, so they
            // must be gone before it is destroyed.
            EXPECT_TRUE(event.RemoveListener(token));
        }
    EXPECT_EQ(event.listenerCount(), 0u);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
