// The app life-cycle manager: resume classification by pause length, the ready check with and
// without a splash, the ready time-out, the started-SDK gate of the wrapper and the platform
// choice.
#include "sdk/services/vela_app_life_cycle_manager.h"

#include <stdexcept>

#include "engine/core/time.h"
#include "sdk/contracts/i_vela_splash.h"
#include "sdk/services/android_vela_app_life_cycle_manager.h"
#include "sdk/services/host_editor_vela_app_life_cycle_manager.h"
#include "sdk/services/iphone_vela_app_life_cycle_manager.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using State = AppLifeCycleResumeState;

// Drives the life-cycle manager by hand and watches two results: the resume state it returns and
// the ready event it raises. The fixture counts ready events in readyCount, so a repeated signal
// is visible as well as a missing one. The fake service manager supplies the splash service and
// the configuration text that decide whether readiness waits for the splash, and time passes by
// setting the clock or running frames. Later tests put the wrapper in front, which picks an
// implementation by platform and holds calls back until the native SDK has started.
class FakeSplash : public IVelaSplash {
  public:
    bool SetupSplash() override { return true; }
    IVelaSplash* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

class LifeCycleTest : public VelaServicesTest {
  protected:
    void SetUp() override {
        VelaServicesTest::SetUp();
        events = VelaEventSystem::Instance();
        ASSERT_NE(events, nullptr);
        events->onVelaReady.AddListener([this] { ++readyCount; });
    }

    VelaEventSystem* events = nullptr;
    int readyCount = 0;
    FakeServiceManager sm;
    FakeSplash splash;
};

// Pauses below 360 seconds resume, from 360 up to but not including 3000 start a new session, and
// from 3000 on restart the app: 359.9 still resumes, 360 does not.
TEST_F(LifeCycleTest, ResumeIsClassifiedByTheTimeSpentPaused) {
    struct Case {
        float pausedSeconds;
        State expected;
    } cases[] = {
        {0.0f, State::ALCRS_RESUME},         {359.9f, State::ALCRS_RESUME},
        {360.0f, State::ALCRS_NEW_SESSION},  {2999.0f, State::ALCRS_NEW_SESSION},
        {3000.0f, State::ALCRS_RESTART_APP}, {86400.0f, State::ALCRS_RESTART_APP},
    };
    engine::Time::realtimeSinceStartup = 10.0f;
    HostEditorVelaAppLifeCycleManager alm(&sm);
    // Used up before the loop, since it reports a restart whatever the pause; the first row would
    // otherwise fail.
    EXPECT_EQ(alm.OnResume(), State::ALCRS_RESTART_APP);  // the first resume after launch
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pausedSeconds);
        engine::Time::realtimeSinceStartup = 100.0f;
        alm.OnPaused();
        engine::Time::realtimeSinceStartup = 100.0f + c.pausedSeconds;
        EXPECT_EQ(alm.OnResume(), c.expected);
    }
}

// Neither pause takes any time, so the difference comes from the first-resume rule alone, which
// outranks the measured pause.
TEST_F(LifeCycleTest, PauseThenResumeAtOnceReportsRestartThenResume) {
    HostEditorVelaAppLifeCycleManager alm(&sm);
    alm.OnPaused();
    EXPECT_EQ(alm.OnResume(), State::ALCRS_RESTART_APP);
    alm.OnPaused();
    EXPECT_EQ(alm.OnResume(), State::ALCRS_RESUME);
}

// Waiting needs a splash service and a configuration object whose splash section has enabled as
// the text "yes", in small letters or capitals; the other rows, unreadable JSON included, do not
// wait. Without waiting, AppIsReady raises the event and SplashIsDone raises it again, so the
// count goes 1, 2; with waiting it goes 0, 1.
TEST_F(LifeCycleTest, ReadyCheckWaitsForTheSplashOnlyWhenTheSplashIsEnabled) {
    struct Case {
        const char* name;
        bool splashService;
        const char* config;
        bool readyBeforeSplashDone;
    } cases[] = {
        {"no splash service", false, R"({"splash": {"enabled": "yes"}})", true},
        {"splash enabled", true, R"({"splash": {"enabled": "yes"}})", false},
        {"enabled in capitals", true, R"({"splash": {"enabled": "YES"}})", false},
        {"splash disabled", true, R"({"splash": {"enabled": "no"}})", true},
        {"enabled not text", true, R"({"splash": {"enabled": true}})", true},
        {"no splash section", true, R"({"banners": {"enabled": "yes"}})", true},
        {"config not an object", true, R"([1, 2])", true},
        {"config unreadable", true, R"({"splash": )", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readyCount = 0;
        sm.splash = c.splashService ? &splash : nullptr;
        sm.configJson = c.config;
        HostEditorVelaAppLifeCycleManager alm(&sm);
        alm.AppIsReady();
        EXPECT_EQ(readyCount, c.readyBeforeSplashDone ? 1 : 0);
        alm.SplashIsDone();
        EXPECT_EQ(readyCount, c.readyBeforeSplashDone ? 2 : 1);
    }
}

TEST_F(LifeCycleTest, SplashDoneAloneIsNotReady) {
    HostEditorVelaAppLifeCycleManager alm(&sm);
    alm.SplashIsDone();
    EXPECT_EQ(readyCount, 0);
}

// The third argument is the time-out in seconds, and sixty frames make one second. After 240
// frames the five seconds are not over, after 360 they are, and 600 more show that the expiry does
// not repeat.
TEST_F(LifeCycleTest, ReadyTimeOutDeclaresReadyAfterItsSeconds) {
    HostEditorVelaAppLifeCycleManager alm(&sm);
    alm.SetConfigParams(0, 0, 5);
    Frames(60 * 4);
    EXPECT_EQ(readyCount, 0);
    Frames(60 * 2);
    EXPECT_EQ(readyCount, 1);
    Frames(60 * 10);
    EXPECT_EQ(readyCount, 1);
}

// The expiry must notice that the app is already ready; running the ready check again would raise
// a second event.
TEST_F(LifeCycleTest, ReadyBeforeTheTimeOutMakesTheExpiryDoNothing) {
    HostEditorVelaAppLifeCycleManager alm(&sm);
    alm.SetConfigParams(0, 0, 5);
    alm.AppIsReady();
    EXPECT_EQ(readyCount, 1);
    Frames(60 * 6);
    EXPECT_EQ(readyCount, 1);
}

TEST_F(LifeCycleTest, TimeOutStillWaitsForAnEnabledSplash) {
    sm.splash = &splash;
    sm.configJson = R"({"splash": {"enabled": "yes"}})";
    HostEditorVelaAppLifeCycleManager alm(&sm);
    alm.SetConfigParams(0, 0, 1);
    Frames(60 * 2);
    EXPECT_EQ(readyCount, 0);
    alm.SplashIsDone();  // the expiry declared the app ready; the splash was the last condition
    EXPECT_EQ(readyCount, 1);
}

// The inner scope destroys the manager while its time-out is pending. The frames then run past the
// expiry, which must not reach the dead object.
TEST_F(LifeCycleTest, TimeOutOfADestroyedManagerDoesNothing) {
    {
        HostEditorVelaAppLifeCycleManager alm(&sm);
        alm.SetConfigParams(0, 0, 1);
    }
    Frames(60 * 2);
    EXPECT_EQ(readyCount, 0);
}

TEST_F(LifeCycleTest, WithoutTheEventSystemObjectNothingIsSentOrStarted) {
    engine::EngineRuntime::ResetForTests();  // the event system's object is gone
    VelaEventSystem::ResetForTests();
    HostEditorVelaAppLifeCycleManager alm(&sm);
    alm.SetConfigParams(0, 0, 1);
    alm.AppIsReady();
    // Ninety frames are one and a half seconds, enough to pass the one-second time-out had it been
    // started.
    Frames(90);
    EXPECT_EQ(readyCount, 0);
    EXPECT_FALSE(log.Contains("has no receiver"));
}

TEST_F(LifeCycleTest, WrapperPassesNothingOnBeforeTheNativeSdkStarted) {
    TestVelaMgr* mgr = VelaMgrTestAccess::Install();
    mgr->platform = &sm;
    VelaAppLifeCycleManager wrapper(mgr);
    ASSERT_NE(wrapper.GetImplementation(), nullptr);
    EXPECT_TRUE(wrapper.Setup());
    mgr->nativeStarted = false;
    EXPECT_EQ(wrapper.OnResume(), State::ALCRS_NONE);
    EXPECT_FALSE(wrapper.OnBackPressed());
    wrapper.AppIsReady();
    EXPECT_EQ(readyCount, 0);
    mgr->nativeStarted = true;
    // The gate reads the flag at the call, not at construction. The blocked OnResume above never
    // reached the implementation, so its first resume is still unused and reports a restart.
    EXPECT_EQ(wrapper.OnResume(), State::ALCRS_RESTART_APP);
    wrapper.AppIsReady();
    EXPECT_EQ(readyCount, 1);
}

TEST_F(LifeCycleTest, WrapperChoosesItsImplementationByPlatform) {
    TestVelaMgr* mgr = VelaMgrTestAccess::Install();
    mgr->platform = &sm;
    // Opens the gate, so that ALCRS_NONE in the table comes from the iPhone implementation or from
    // having none, not from the gate.
    mgr->nativeStarted = true;
    struct Case {
        engine::RuntimePlatform platform;
        bool editor, iphone, none;
        State resume;
    } cases[] = {
        {engine::RuntimePlatform::OSXEditor, true, false, false, State::ALCRS_RESTART_APP},
        {engine::RuntimePlatform::WindowsEditor, true, false, false, State::ALCRS_RESTART_APP},
        {engine::RuntimePlatform::IPhonePlayer, false, true, false, State::ALCRS_NONE},
        {engine::RuntimePlatform::Android, false, false, true, State::ALCRS_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        engine::Application::platform = c.platform;
        VelaAppLifeCycleManager wrapper(mgr);
        IVelaAppLifeCycleManager* impl = wrapper.GetImplementation();
        EXPECT_EQ(dynamic_cast<HostEditorVelaAppLifeCycleManager*>(impl) != nullptr, c.editor);
        EXPECT_EQ(dynamic_cast<IphoneVelaAppLifeCycleManager*>(impl) != nullptr, c.iphone);
        EXPECT_EQ(impl == nullptr, c.none);
        EXPECT_EQ(wrapper.OnResume(), c.resume);
        EXPECT_FALSE(wrapper.OnBackPressed());
        wrapper.velaStartedEvent();
    }
    engine::Application::platform = engine::RuntimePlatform::LinuxPlayer;
    try {
        VelaAppLifeCycleManager wrapper(mgr);
        FAIL() << "constructed on a desktop player";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Platform not supported for VelaAppLifeCycleManager.");
    }
}

// A state is found by a name inside the text, so the short RESTART and a full name within a
// sentence both match. Unrecognised or absent text falls back to ALCRS_RESUME and logs an error.
TEST_F(LifeCycleTest, AndroidStateNamesMapToTheFirstMatchingState) {
    struct Case {
        NullableString text;
        State expected;
        bool logsError;
    } cases[] = {
        {std::string(""), State::ALCRS_NONE, false},
        {std::string("RESUME"), State::ALCRS_RESUME, false},
        {std::string("ALCRS_NEW_SESSION"), State::ALCRS_NEW_SESSION, false},
        {std::string("RESTART"), State::ALCRS_RESTART_APP, false},
        {std::string("state ALCRS_RESTART_APP now"), State::ALCRS_RESTART_APP, false},
        {std::string("PAUSED"), State::ALCRS_RESUME, true},
        {std::nullopt, State::ALCRS_RESUME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        log.Clear();
        EXPECT_EQ(AndroidVelaAppLifeCycleManager::GetResumeStateFromString(c.text), c.expected);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error,
                               "Didn't match android AppLifeCycleResumeState value of "),
                  c.logsError);
    }
}

// The fake manager is not of the Android type, so serviceManager is null, yet OnResume still
// answers with ALCRS_RESUME. The iPhone answers ALCRS_NONE and names itself as its implementation,
// while Android names none.
TEST_F(LifeCycleTest, AndroidAndIphoneImplementationsAnswerFixedValues) {
    AndroidVelaAppLifeCycleManager android(&sm);
    EXPECT_EQ(android.serviceManager(), nullptr);  // not an Android platform manager
    EXPECT_EQ(android.OnResume(), State::ALCRS_RESUME);
    EXPECT_EQ(android.GetImplementation(), nullptr);
    EXPECT_TRUE(android.SetupAppLifecycleManager());
    IphoneVelaAppLifeCycleManager iphone(&sm);
    EXPECT_EQ(iphone.OnResume(), State::ALCRS_NONE);
    EXPECT_EQ(iphone.GetImplementation(), &iphone);
    EXPECT_FALSE(iphone.OnBackPressed());
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
