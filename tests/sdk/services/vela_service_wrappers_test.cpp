// The attribution, audience, crash tool, external configuration, campaign purchase and consent
// wrappers: the implementation each platform gets, their fixed answers, the consent rule and the
// crash tool's start bread crumb.
#include <functional>
#include <stdexcept>
#include <string>

#include "sdk/core/vela_serialized_data.h"
#include "sdk/platform/android_vela_service_mgr.h"
#include "sdk/services/android_vela_audience.h"
#include "sdk/services/vela_apps_flyer_service.h"
#include "sdk/services/vela_audience.h"
#include "sdk/services/vela_consent.h"
#include "sdk/services/vela_crash_tool_service.h"
#include "sdk/services/vela_external_configuration.h"
#include "sdk/services/vela_in_app_purchase.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using engine::RuntimePlatform;

constexpr RuntimePlatform kEditorMac = RuntimePlatform::OSXEditor;
constexpr RuntimePlatform kEditorWin = RuntimePlatform::WindowsEditor;
constexpr RuntimePlatform kIphone = RuntimePlatform::IPhonePlayer;
constexpr RuntimePlatform kAndroid = RuntimePlatform::Android;

// Installs a root manager whose platform pointer starts out null. That is why the Android cases
// report a failed setup unless a test attaches a manager itself.
class WrappersTest : public VelaServicesTest {
  protected:
    void SetUp() override {
        VelaServicesTest::SetUp();
        mgr = VelaMgrTestAccess::Install();
    }

    // The error a wrapper's constructor throws on the desktop player.
    static std::string UnsupportedError(const std::function<void()>& construct) {
        // The platform is a static and stays on the desktop player after this call, so a test that
        // goes on to use another platform has to set it again. Only std::runtime_error is turned
        // into text; any other exception escapes and fails the test.
        engine::Application::platform = RuntimePlatform::LinuxPlayer;
        try {
            construct();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        // A marker that equals none of the expected messages, so a constructor that accepts the
        // platform shows up as a readable mismatch.
        return "<nothing thrown>";
    }

    TestVelaMgr* mgr = nullptr;
};

TEST_F(WrappersTest, EveryWrapperRefusesTheDesktopPlayer) {
    // Each wrapper is built inside a lambda, so construction happens only when UnsupportedError()
    // has set the platform and is ready to catch.
    struct Case {
        const char* expected;
        std::function<void(IVelaServiceManager*)> construct;
    } cases[] = {
        {"Platform not supported for AppsFlyer.",
         [](IVelaServiceManager* sm) { VelaAppsFlyerService s(sm); }},
        {"Platform not supported for VelaAudience.",
         [](IVelaServiceManager* sm) { VelaAudience s(sm); }},
        {"Platform not supported for CrashTool.",
         [](IVelaServiceManager* sm) { VelaCrashToolService s(sm); }},
        {"Platform not supported for External Configuration.",
         [](IVelaServiceManager* sm) { VelaExternalConfiguration s(sm); }},
        {"Platform not supported for VelaInAppPurchase.",
         [](IVelaServiceManager* sm) { VelaInAppPurchase s(sm); }},
        {"Platform not supported for VelaConsent.",
         [](IVelaServiceManager* sm) { VelaConsent s(sm); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The whole message is compared, which also proves that the refusal came from the intended
        // wrapper.
        EXPECT_EQ(UnsupportedError([&] { c.construct(mgr); }), c.expected);
    }
}

TEST_F(WrappersTest, AudienceAnswersPerPlatform) {
    // The editor and iPhone answers are fixed values. On Android, setup fails without a manager,
    // and the age of -1 and the mode are what the wrapper returns in that state.
    struct Case {
        RuntimePlatform platform;
        bool setup;
        int age;
        VelaAudienceMode mode;
    } cases[] = {
        {kEditorMac, true, 0, VelaAudienceMode::CHILDREN},
        {kEditorWin, true, 0, VelaAudienceMode::CHILDREN},
        {kIphone, true, 19, VelaAudienceMode::MIXED_UNKNOWN},
        {kAndroid, false, -1, VelaAudienceMode::NON_CHILDREN},  // no Android manager attached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        // Set before the wrapper is built, because the constructor is where the platform is
        // examined.
        engine::Application::platform = c.platform;
        VelaAudience audience(mgr);
        EXPECT_EQ(audience.Setup(), c.setup);
        EXPECT_EQ(audience.GetAge(), c.age);
        EXPECT_EQ(audience.GetAudienceMode(), c.mode);
        // The call has no result to check; it only has to be harmless on each platform, including
        // Android with no manager.
        audience.SetBirthYear(2001);
        EXPECT_NE(audience.GetImplementation(), nullptr);
    }
}

TEST_F(WrappersTest, AndroidImplementationsKeepOnlyAnAndroidServiceManager) {
    engine::Application::platform = kAndroid;
    // The manager double keeps a plain pointer to this object and does not own it, so both Android
    // wrappers are built while it is in scope.
    AndroidVelaServiceMgr android(mgr);
    mgr->platform = &android;
    VelaAudience withManager(mgr);
    EXPECT_TRUE(withManager.Setup());
    // The static_cast is valid only because the platform is Android here, which makes the wrapper
    // pick the Android implementation.
    EXPECT_EQ(static_cast<AndroidVelaAudience*>(withManager.GetImplementation())->serviceManager(),
              &android);

    // This double is a service manager but not the Android one, so the implementation must not
    // keep it, and setup has to fail as if none were attached.
    FakeServiceManager other;
    mgr->platform = &other;
    VelaAudience withOther(mgr);
    // Cleared after construction, so the error found below must have been logged by Setup()
    // itself.
    log.Clear();
    EXPECT_FALSE(withOther.Setup());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Android Vela service manager is missing"));
}

TEST_F(WrappersTest, ExternalConfigurationAnswersPerPlatform) {
    // The null group and the iPhone text are different answers: nullopt means that there is no
    // group, not an empty name.
    struct Case {
        RuntimePlatform platform;
        bool setup;
        NullableString group;
    } cases[] = {
        {kEditorMac, true, std::nullopt},
        {kIphone, true, std::string("what?")},
        {kAndroid, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        engine::Application::platform = c.platform;
        VelaExternalConfiguration config(mgr);
        EXPECT_EQ(config.Setup(), c.setup);
        EXPECT_EQ(config.GetExperimentGroup(), c.group);
        // The implementation names itself as its own implementation, so code that unwraps it twice
        // still ends at the same object.
        EXPECT_EQ(config.GetImplementation()->GetImplementation(), config.GetImplementation());
    }
}

TEST_F(WrappersTest, InAppPurchaseHasNoAndroidImplementation) {
    // Android gets no implementation at all here, unlike the audience wrapper, which has one even
    // when its setup fails.
    struct Case {
        RuntimePlatform platform;
        bool setup;
        bool hasImpl;
    } cases[] = {{kEditorMac, true, true}, {kIphone, true, true}, {kAndroid, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        engine::Application::platform = c.platform;
        VelaInAppPurchase purchase(mgr);
        EXPECT_EQ(purchase.Setup(), c.setup);
        EXPECT_EQ(purchase.GetImplementation() != nullptr, c.hasImpl);
        // In the Android case these calls run with a null implementation behind the wrapper, so
        // each of them must tolerate that.
        purchase.AddProduct(std::string("noads"), std::string("1.99"), false);
        purchase.ItemPurchased(std::string("noads"));
        purchase.PurchaseCampaignCompleteTransaction(true);
    }
}

TEST_F(WrappersTest, PrivacyOptionShowsOnlyForAGivenConsent) {
    // The option is offered where the consent is PA and withheld where it is UNKNOWN.
    struct Case {
        RuntimePlatform platform;
        ConsentType consent;
        bool showsOption;
    } cases[] = {
        {kEditorMac, ConsentType::PA, true},
        {kEditorWin, ConsentType::PA, true},
        {kIphone, ConsentType::UNKNOWN, false},
        {kAndroid, ConsentType::UNKNOWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        engine::Application::platform = c.platform;
        VelaConsent consent(mgr);
        EXPECT_EQ(consent.GetConsent(), c.consent);
        EXPECT_EQ(consent.ShouldShowPrivacyPolicyOption(), c.showsOption);
        // The remaining calls come after the checks because they could change the state; they only
        // have to return on each platform without throwing.
        consent.SetConsent(ConsentType::NPA);
        consent.ForgetUser();
        consent.ShowPrivacySettings();
        consent.velaStartedEvent();
    }
}

TEST_F(WrappersTest, AppsFlyerReportsPurchasesOnlyInTheEditorLog) {
    // Only the editor implementation writes the purchase to the log. The other two are expected to
    // stay silent about it, not to fail.
    struct Case {
        RuntimePlatform platform;
        bool logs;
    } cases[] = {{kEditorMac, true}, {kIphone, false}, {kAndroid, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        engine::Application::platform = c.platform;
        VelaAppsFlyerService appsFlyer(mgr);
        // Drops anything logged during construction, so the check sees the output of
        // ReportPurchase() alone.
        log.Clear();
        appsFlyer.ReportPurchase(std::string("1.99"), std::string("USD"));
        EXPECT_EQ(log.Contains("Reporting purchase of 1.99 USD to AppsFlyer"), c.logs);
        // An assertion and not an expectation, because the next check dereferences the pointer.
        ASSERT_NE(appsFlyer.GetImplementation(), nullptr);
        EXPECT_EQ(appsFlyer.GetImplementation()->GetImplementation(),
                  appsFlyer.GetImplementation());
    }
}

TEST_F(WrappersTest, CrashToolStartLeavesOneBreadCrumbWithTheBuildInformation) {
    // Taken from the same single instance that the service is expected to describe, so the test
    // does not depend on particular build values.
    const VelaSerializedData* build = VelaSerializedData::Instance();
    ASSERT_NE(build, nullptr);
    // The fixture has already selected the Mac editor, which is why the lines below come from the
    // editor's crash tool.
    VelaCrashToolService crashTool(mgr);
    // A crumb from before the start. The start event has to clear it first and then add its own;
    // in the other order the build information would be lost.
    crashTool.AddBreadCrumb(std::string("before start"));
    log.Clear();
    crashTool.velaStartedEvent();
    std::vector<std::string> lines = log.Texts();
    // Exactly two lines: the clearing and one crumb. The size is asserted first because the
    // indexing below needs both.
    ASSERT_EQ(lines.size(), 2u);
    // The spelling is part of the logged text and is matched exactly.
    EXPECT_EQ(lines[0], "HostEditorVelaCrashTool aClearAllBreradCrumbs !");
    EXPECT_EQ(lines[1], "HostEditorVelaCrashTool adding bread crumb:" + build->ToString());
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
