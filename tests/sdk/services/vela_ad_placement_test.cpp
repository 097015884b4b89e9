// Banners, rewarded ads and interstitial locations: the wrappers on each platform, the editor
// simulators driven through their buttons (with banners hidden and restored), the music pause,
// the scene components and the house-ads copy.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/gui.h"
#include "sdk/contracts/vela_location.h"
#include "sdk/services/host_editor_vela_rewarded_ads.h"
#include "sdk/services/vela_banners_component.h"
#include "sdk/services/vela_banners_service.h"
#include "sdk/services/vela_banners_utils.h"
#include "sdk/services/vela_location_component.h"
#include "sdk/services/vela_location_manager_service.h"
#include "sdk/services/vela_rewarded_ads.h"
#include "sdk/services/vela_rewarded_ads_component.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using engine::Rect;
using engine::RuntimePlatform;

// The rewarded-ads simulator's controls.
constexpr Rect kAdIsReadyToggle{350, 10, 80, 20};
// Leaves the simulator without sending a reward result, unlike kClose.
constexpr Rect kCloseX{440, 10, 20, 20};
constexpr Rect kWillShow{5, 60, 100, 40};
// Records the choice only. The result goes out once kClose has been pressed too, in whichever
// order.
constexpr Rect kShouldReward{110, 60, 100, 40};
// Ends at x = 5 + 130 = 135, just short of kClose at 140, so a tap inside one cannot hit the
// other. These rectangles must follow the simulator's layout, or the taps miss.
constexpr Rect kShouldNotReward{5, 110, 130, 40};
constexpr Rect kClose{140, 110, 70, 40};

// Runs on the editor platform unless a test changes it. The listeners turn events into lists, so a
// test can check their order and number as well as the fact that they came. The ad and location
// services are local to the tests that need them; the banner service is shared, because the other
// simulators hide and restore it.
class AdPlacementTest : public VelaServicesTest {
  protected:
    void SetUp() override {
        VelaServicesTest::SetUp();
        // Installed before the banner service, which takes this manager in its constructor.
        mgr = VelaMgrTestAccess::Install();
        events = VelaEventSystem::Instance();
        ASSERT_NE(events, nullptr);
        // Records the events actually raised, not the requests: a pause without the music bit
        // leaves no entry here.
        events->pauseGameMusicEvent.AddListener([this](bool pause) { music.push_back(pause); });
        events->onRewardedAdDidClosedWithResultEvent.AddListener(
            [this](bool rewarded) { rewardResults.push_back(rewarded); });
        events->onShownEvent.AddListener([this](const NullableString& location, int64_t attrs) {
            shown.push_back(location.value_or("<none>") + ":" + std::to_string(attrs));
        });
        events->onClosedEvent.AddListener([this](const NullableString& location, int64_t attrs) {
            closed.push_back(location.value_or("<none>") + ":" + std::to_string(attrs));
        });
        // The fixture owns the service, and the manager holds a bare pointer to it. Through that
        // pointer the simulators reach the banner.
        banners = std::make_unique<VelaBannersService>(mgr);
        mgr->banners = banners.get();
    }

    // Finds the handler by name, with JSON as its argument, so a test can raise an SDK event
    // without any native code.
    void GameObjectSend(const char* message, const char* argument) {
        events->gameObject()->SendMessage(message, argument);
    }

    // The full-screen button of the location simulator.
    static Rect LocationButton() {
        // Leaves a margin of 50 on every side: on a screen 800 wide it runs from x = 50 to 750.
        // Computed at each call, so it follows the current screen size.
        return Rect{50, 50, static_cast<float>(engine::Screen::width) - 100,
                    static_cast<float>(engine::Screen::height) - 100};
    }

    TestVelaMgr* mgr = nullptr;
    // Not owned; it is the component on the event system's object.
    VelaEventSystem* events = nullptr;
    std::unique_ptr<VelaBannersService> banners;
    std::vector<bool> music;
    std::vector<bool> rewardResults;
    std::vector<std::string> shown, closed;
};

// --- banners -----------------------------------------------------------------------------------

TEST_F(AdPlacementTest, EditorBannerShowsAndHidesTheSimulatorBox) {
    int shownEvents = 0, hiddenEvents = 0;
    events->onBannerShownEvent.AddListener([&] { ++shownEvents; });
    events->onBannerHiddenEvent.AddListener([&] { ++hiddenEvents; });
    EXPECT_TRUE(banners->Setup());
    ASSERT_NE(VelaBannersDebug::Instance(), nullptr);
    EXPECT_FALSE(banners->IsActive());
    EXPECT_FLOAT_EQ(banners->GetAdHeight(), 60.0f);
    EXPECT_TRUE(banners->IsBlockingViewNeeded());
    EXPECT_FALSE(banners->IsAlignedToTop());
    // The control count describes the last drawn frame, so frames have to pass after each change
    // before it means anything.
    Frames(2);
    EXPECT_EQ(engine::GUI::lastFrameControlCount(), 0);

    EXPECT_TRUE(banners->Show());
    // The state changes inside Show() itself, without waiting for a frame; only the drawing lags
    // behind.
    EXPECT_TRUE(banners->IsActive());
    EXPECT_EQ(shownEvents, 1);
    Frames(2);
    EXPECT_EQ(engine::GUI::lastFrameControlCount(), 1);  // the " Banner !" box

    banners->Hide();
    EXPECT_FALSE(banners->IsActive());
    EXPECT_EQ(hiddenEvents, 1);
    Frames(2);
    EXPECT_EQ(engine::GUI::lastFrameControlCount(), 0);
}

TEST_F(AdPlacementTest, BannerBoxTakesPressesAtTheBottomOfTheScreen) {
    // Set-up was not called here: showing the simulated banner does not depend on it.
    banners->Show();
    Frames(2);
    float height = static_cast<float>(engine::Screen::height);
    EXPECT_TRUE(engine::GUI::ClaimsPoint({10, 30}));  // inside the 60-unit strip
    // Heights count from the bottom edge: 59 is still inside the 60 units, 61 is not. A press the
    // box claims is one the game should not also handle.
    EXPECT_TRUE(engine::GUI::ClaimsPoint({530, 59}));
    EXPECT_FALSE(engine::GUI::ClaimsPoint({10, 61}));
    EXPECT_FALSE(engine::GUI::ClaimsPoint({10, height - 10}));  // top of the screen
}

TEST_F(AdPlacementTest, BannerAnswersOnThePhones) {
    struct Case {
        RuntimePlatform platform;
        float height;
    } cases[] = {{RuntimePlatform::IPhonePlayer, 80.0f}, {RuntimePlatform::Android, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        // Set before the service is built, because the constructor picks the implementation for
        // the platform. The fixture's own banner service keeps the editor one.
        engine::Application::platform = c.platform;
        VelaBannersService phone(mgr);
        EXPECT_FALSE(phone.Setup());
        EXPECT_FALSE(phone.Show());
        // Hiding what was never shown has to be harmless.
        phone.Hide();
        EXPECT_FLOAT_EQ(phone.GetAdHeight(), c.height);
        EXPECT_FALSE(phone.IsActive());
        EXPECT_FALSE(phone.IsBlockingViewNeeded());
        EXPECT_FALSE(phone.IsAlignedToTop());
    }
    // Set-up on the phones prepares the SDK's house-ads folder.
    EXPECT_TRUE(std::filesystem::is_directory(VelaBannersUtils::VelahomeFolder()));
}

TEST_F(AdPlacementTest, WrappersRefuseTheDesktopPlayer) {
    // The constructors themselves refuse the platform, so no half-working wrapper can come into
    // being.
    engine::Application::platform = RuntimePlatform::LinuxPlayer;
    struct Case {
        const char* expected;
        std::function<void()> construct;
    } cases[] = {
        {"Platform not supported for VelaBannersService.", [&] { VelaBannersService s(mgr); }},
        {"Platform not supported for AppShelf.", [&] { VelaRewardedAds s(mgr); }},
        {"Platform not supported for VelaLocationManagerService.",
         [&] { VelaLocationManagerService s(mgr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Caught by hand so that the message can be compared in full. The text is what tells the
        // three wrappers apart in a log.
        try {
            c.construct();
            // Reached if the constructor returned. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "constructed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
}

// --- rewarded ads ------------------------------------------------------------------------------

TEST_F(AdPlacementTest, EditorRewardedAdHidesTheBannerAndRestoresItOnClose) {
    VelaRewardedAds ads(mgr);
    mgr->rewardedAds = &ads;
    // Active before the ad starts, which is the condition for its coming back afterwards.
    // BannerHiddenBeforeTheAdStaysHidden covers the opposite.
    banners->Show();
    EXPECT_TRUE(ads.Setup());
    EXPECT_TRUE(ads.IsAdReady());  // the editor always has one, debug mode or not
    EXPECT_FALSE(ads.IsAdPlaying());

    EXPECT_TRUE(ads.ShowAd());
    // A single true: the music pauses once, as the ad opens, and the matching false comes at the
    // close.
    EXPECT_EQ(music, std::vector<bool>{true});
    EXPECT_FALSE(banners->IsActive());
    EXPECT_TRUE(ads.IsAdPlaying());
    VelaRewardedAdsButtons* simulator = VelaRewardedAdsButtons::Instance();
    ASSERT_NE(simulator, nullptr);
    EXPECT_TRUE(simulator->_visible);
    EXPECT_TRUE(simulator->_adIsPlaying);

    Tap(kWillShow);
    Tap(kShouldReward);
    EXPECT_TRUE(rewardResults.empty());  // no close yet
    // Choice and close are now both in, so this tap sends the result, hides the simulator,
    // restores the banner and releases the music.
    Tap(kClose);
    EXPECT_EQ(rewardResults, std::vector<bool>{true});
    EXPECT_TRUE(log.Contains("Rewarded:True"));
    EXPECT_TRUE(log.Contains("HostEditorVelaRewardedAds::adClosed ! rewarded: True"));
    EXPECT_FALSE(simulator->_visible);
    EXPECT_FALSE(simulator->_adIsPlaying);
    EXPECT_TRUE(banners->IsActive());
    EXPECT_FALSE(ads.IsAdPlaying());
    EXPECT_EQ(music, (std::vector<bool>{true, false}));

    // The simulator is gone from the screen: its buttons take no more presses.
    Tap(kClose);
    // Still one result. A hidden simulator that kept taking presses would pay the reward twice.
    EXPECT_EQ(rewardResults.size(), 1u);
}

TEST_F(AdPlacementTest, CloseBeforeShouldNotRewardReportsNoRewardOnce) {
    VelaRewardedAds ads(mgr);
    ads.ShowAd();
    Tap(kWillShow);
    // The reverse order: the close is remembered but sends nothing, because no choice has been
    // made. The next tap completes the pair and sends false.
    Tap(kClose);
    EXPECT_TRUE(rewardResults.empty());
    Tap(kShouldNotReward);
    EXPECT_EQ(rewardResults, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("Rewarded:False"));
    EXPECT_FALSE(VelaRewardedAdsButtons::Instance()->_visible);
}

TEST_F(AdPlacementTest, BannerHiddenBeforeTheAdStaysHidden) {
    VelaRewardedAds ads(mgr);
    ads.ShowAd();
    // The "will show" button is skipped here, and the reward still arrives: that step is not
    // needed for a result.
    Tap(kShouldReward);
    Tap(kClose);
    EXPECT_EQ(rewardResults, std::vector<bool>{true});
    EXPECT_FALSE(banners->IsActive());
}

TEST_F(AdPlacementTest, XButtonClosesTheSimulatorWithoutAReward) {
    VelaRewardedAds ads(mgr);
    ads.ShowAd();
    Tap(kCloseX);
    EXPECT_TRUE(log.Contains("Rewarded:False"));
    EXPECT_FALSE(VelaRewardedAdsButtons::Instance()->_visible);
    // The X writes "Rewarded:False" to the log but raises no result event, so a listener hears
    // nothing on this way out.
    EXPECT_TRUE(rewardResults.empty());
}

TEST_F(AdPlacementTest, RewardedSimulatorBlocksInputToTheGameWhileOpen) {
    const engine::MessageTable* table = events->messages();
    // Blocking goes through messages found by name. Checking both entries first makes a missing
    // handler fail here and not as a puzzling flag further down.
    ASSERT_TRUE(table && table->Find("BlockTouches") && table->Find("UnblockTouches"));
    VelaRewardedAds ads(mgr);
    ads.ShowAd();
    EXPECT_TRUE(events->touchesBlocked());
    Tap(kShouldReward);
    Tap(kClose);
    EXPECT_FALSE(events->touchesBlocked());
    // Opened again to try the second way out. Both the close button and the X have to unblock, or
    // the game would stay deaf to touches.
    ads.ShowAd();
    EXPECT_TRUE(events->touchesBlocked());
    Tap(kCloseX);
    EXPECT_FALSE(events->touchesBlocked());
}

TEST_F(AdPlacementTest, IphoneShowAdPausesAndReleasesTheMusicAtOnce) {
    engine::Application::platform = RuntimePlatform::IPhonePlayer;
    VelaRewardedAds ads(mgr);
    EXPECT_FALSE(ads.Setup());
    EXPECT_FALSE(ads.IsAdReady());
    EXPECT_FALSE(ads.ShowAd());
    // The native show fails at once, so no close event would ever come to release the pause.
    // ShowAd() has to undo it itself, or the game stays silent.
    EXPECT_EQ(music, (std::vector<bool>{true, false}));
    // Without debug mode a failed native show does not bring up the simulator on a phone.
    EXPECT_EQ(VelaRewardedAdsButtons::Instance()->_visible, false);
}

TEST_F(AdPlacementTest, DebugModeLetsTheSimulatorStandInForAMissingAd) {
    engine::Application::platform = RuntimePlatform::Android;
    VelaRewardedAds ads(mgr);
    EXPECT_FALSE(ads.IsAdReady());
    mgr->SetDebugMode(true);
    EXPECT_FALSE(ads.IsAdReady());  // the toggle starts off
    // The return value reports the native ad, not the simulator: it is false although the
    // simulator has just opened. IsAdPlaying() is the call that reflects the simulator.
    EXPECT_FALSE(ads.ShowAd());     // the native show still fails
    VelaRewardedAdsButtons* simulator = VelaRewardedAdsButtons::Instance();
    EXPECT_TRUE(simulator->_visible);
    EXPECT_TRUE(ads.IsAdPlaying());
    // Turns on the simulator's own ready flag, which IsAdReady() consults in debug mode on top of
    // the native answer.
    Tap(kAdIsReadyToggle);
    EXPECT_TRUE(simulator->_adIsReady);
    EXPECT_TRUE(ads.IsAdReady());
    // Pressed without a reward choice. Playing ends with the close itself and does not wait for a
    // result.
    Tap(kClose);
    EXPECT_FALSE(ads.IsAdPlaying());
}

// --- locations ---------------------------------------------------------------------------------

TEST_F(AdPlacementTest, EditorLocationShowsTheSimulatorAndItsButtonClosesIt) {
    VelaLocationManagerService locations(mgr);
    mgr->locations = &locations;
    banners->Show();
    EXPECT_TRUE(locations.Setup());
    EXPECT_TRUE(locations.IsLocationReady(std::string("preLevel")));
    // The status 2 carries the music bit. That is why showing the location raises a pause here,
    // while Android's status 0 raises none.
    EXPECT_EQ(locations.LocationStatus(std::string("preLevel")), 2);

    EXPECT_EQ(locations.Show(std::string("preLevel")), 2);
    EXPECT_EQ(music, std::vector<bool>{true});
    // The attributes in the event are the same status that Show() returned.
    EXPECT_EQ(shown, std::vector<std::string>{"preLevel:2"});
    EXPECT_TRUE(locations.IsViewVisible());
    EXPECT_FALSE(banners->IsActive());
    EXPECT_TRUE(events->touchesBlocked());
    VelaLocationDebugButtons* simulator = VelaLocationDebugButtons::Instance();
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->location(), "preLevel");
    Frames(2);
    EXPECT_EQ(engine::GUI::lastFrameControlCount(), 1);

    // The whole view is one button, and pressing it is the only step needed to close: no choice as
    // with rewarded ads.
    Tap(LocationButton());
    EXPECT_EQ(closed, std::vector<std::string>{"preLevel:2"});
    EXPECT_FALSE(locations.IsViewVisible());
    EXPECT_TRUE(banners->IsActive());  // the banner the interstitial hid comes back
    EXPECT_FALSE(events->touchesBlocked());
    EXPECT_EQ(music, (std::vector<bool>{true, false}));
}

TEST_F(AdPlacementTest, SimulatorHideRestoresOnlyABannerThatWasActive) {
    // Driven directly, without a location service, to isolate how the simulator remembers the
    // banner.
    VelaLocationDebugButtons* simulator = VelaLocationDebugButtons::Instance();
    simulator->Show(std::string("fail"));
    // Show() notes whether the banner was up before hiding it, and Hide() acts on that note. Here
    // it was down, so it must stay down.
    EXPECT_FALSE(simulator->bannersWereActive());
    simulator->Hide();
    EXPECT_FALSE(banners->IsActive());
    banners->Show();
    simulator->Show(std::string("fail"));
    EXPECT_TRUE(simulator->bannersWereActive());
    EXPECT_FALSE(banners->IsActive());
    simulator->Hide();
    EXPECT_TRUE(banners->IsActive());
    // Cleared on hiding, so that the next round cannot restore a banner on the strength of an old
    // note.
    EXPECT_FALSE(simulator->bannersWereActive());
}

TEST_F(AdPlacementTest, LocationAnswersOnThePhones) {
    struct Case {
        RuntimePlatform platform;
        int64_t show;
        bool ready;
        NullableString locationsText;
    } cases[] = {
        {RuntimePlatform::IPhonePlayer, 100, true, std::string("What?")},
        {RuntimePlatform::Android, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        music.clear();
        engine::Application::platform = c.platform;
        VelaLocationManagerService locations(mgr);
        // Set-up fails on both phones, yet the iPhone location below counts as ready: its status
        // is 100, and any status other than 0 would do. Android's 0 means not ready.
        EXPECT_FALSE(locations.Setup());
        // Readiness is the status, not the implementation's own answer (false on both).
        EXPECT_EQ(locations.IsLocationReady(std::string("preLevel")), c.ready);
        EXPECT_FALSE(locations.GetImplementation()->IsLocationReady(std::string("preLevel")));
        EXPECT_EQ(locations.Show(std::string("preLevel")), c.show);
        // No simulator stands in here: even the iPhone's 100 puts no view on the screen.
        EXPECT_FALSE(locations.IsViewVisible());
        EXPECT_EQ(locations.GetLocations(), c.locationsText);
    }
}

TEST_F(AdPlacementTest, FailedLocationShowReleasesItsMusicPause) {
    engine::Application::platform = RuntimePlatform::Android;
    VelaLocationManagerService locations(mgr);
    // The pause is taken under the name "locMgr" before the show fails, so the failure has to
    // release it under that name.
    locations.Show(std::string("preLevel"));
    // Android's status is 0: no music bit, so the pause is recorded but raises nothing.
    EXPECT_TRUE(music.empty());
    // Another caller's pause is released normally afterwards: nothing of "locMgr" is left held.
    events->PauseGameMusicEventNotification(2, true, "rewardedAds");
    // The music resumes when the last holder lets go. Had "locMgr" still been holding, this
    // release would raise no false and the list would end after true.
    events->PauseGameMusicEventNotification(2, false, "rewardedAds");
    EXPECT_EQ(music, (std::vector<bool>{true, false}));
}

// --- scene components --------------------------------------------------------------------------

TEST_F(AdPlacementTest, SessionStartComponentShowsOnAnyLoadedLocationAndOnReady) {
    VelaLocationManagerService locations(mgr);
    mgr->locations = &locations;
    auto* component =
        engine::GameObject::Create("SessionStart")->AddComponent<VelaLocationComponent>();
    int loaded = 0;
    component->OnLoaded.AddListener([&] { ++loaded; });
    // The component does its start-up in this frame. Messages sent earlier would find it not yet
    // listening.
    Frames(1);
    // Set by nobody in this test: session start is the component's default location.
    EXPECT_EQ(component->location(), "sessionStart");
    EXPECT_TRUE(component->IsReady());

    // A load of another location is enough to trigger the session-start show, but OnLoaded is kept
    // for the component's own location. So one message gives one show and no OnLoaded.
    events->gameObject()->SendMessage("OnLocationLoaded",
                                      R"({"location": "preLevel", "attributes": 0})");
    EXPECT_EQ(shown, std::vector<std::string>{"sessionStart:2"});
    EXPECT_EQ(loaded, 0);  // another location's load
    // Closes the simulator so that the next show starts from a clear screen.
    Tap(LocationButton());

    events->gameObject()->SendMessage("OnVelaReady");
    EXPECT_EQ(shown.size(), 2u);
    Tap(LocationButton());

    events->gameObject()->SendMessage("OnLocationLoaded",
                                      R"({"location": "sessionStart", "attributes": 2})");
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdPlacementTest, LocationComponentEventsFollowItsOwnLocationOnly) {
    auto* component = engine::GameObject::Create("Fail")->AddComponent<VelaLocationComponent>();
    // Chosen before the first frame, as a scene would have it set before the component starts.
    component->locationName = InterstitialLocation::FAIL;
    component->handleSessionStartAutomatically = true;  // not a session start: no auto show
    int failed = 0, shownCount = 0, closedCount = 0;
    component->OnFailed.AddListener([&] { ++failed; });
    component->OnShown.AddListener([&] { ++shownCount; });
    component->OnClosed.AddListener([&] { ++closedCount; });
    Frames(1);
    EXPECT_FALSE(component->IsReady());  // no location service
    // With no location service behind it, Show() has to do nothing quietly.
    component->Show();
    EXPECT_TRUE(shown.empty());

    GameObjectSend("OnLocationFailed", R"({"location": "fail", "velaError": "no fill"})");
    // The same message for "retry" has to be filtered out; together with the one for "fail" it
    // gives a count of 1, not 2.
    GameObjectSend("OnLocationFailed", R"({"location": "retry", "velaError": "no fill"})");
    GameObjectSend("OnShown", R"({"location": "fail", "attributes": 0})");
    GameObjectSend("OnShownFailed", R"({"location": "fail", "attributes": 0})");
    GameObjectSend("OnClosed", R"({"location": "fail", "attributes": 0})");
    GameObjectSend("OnClosed", R"({"location": "retry", "attributes": 0})");
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(closedCount, 2);  // closed and shown-failed both close
}

TEST_F(AdPlacementTest, BannersComponentShowsByItselfOnlyWhenAsked) {
    struct Case {
        bool showAutomatically;
        bool activeAfterStart;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showAutomatically);
        // The previous row ends with the banner up, and it would pass for an automatic show in
        // this one.
        banners->Hide();
        engine::GameObject* go = engine::GameObject::Create("Banners");
        auto* component = go->AddComponent<VelaBannersComponent>();
        component->showAutomatically = c.showAutomatically;
        int shownEvents = 0, hiddenEvents = 0;
        component->OnShown.AddListener([&] { ++shownEvents; });
        component->OnHidden.AddListener([&] { ++hiddenEvents; });
        Frames(1);
        EXPECT_EQ(banners->IsActive(), c.activeAfterStart);
        // Hidden again so that the ready message is tested by itself: the banner comes back only
        // if the component reacts to it.
        banners->Hide();
        events->gameObject()->SendMessage("OnVelaReady");
        EXPECT_EQ(banners->IsActive(), c.activeAfterStart);
        component->Hide();
        component->Show();
        EXPECT_TRUE(banners->IsActive());
        // At least one, not exactly one: the automatic shows in the second row add events of their
        // own.
        EXPECT_GE(shownEvents, 1);
        EXPECT_GE(hiddenEvents, 1);
        // Otherwise this row's component would go on listening during the next and could show the
        // banner in its place. The frame after it lets the destruction take effect.
        engine::Object::Destroy(go);
        Frames(1);
    }
}

TEST_F(AdPlacementTest, RewardedAdsComponentForwardsAndReportsTheResult) {
    auto* component =
        engine::GameObject::Create("Rewarded")->AddComponent<VelaRewardedAdsComponent>();
    std::vector<bool> closedResults;
    int shownCount = 0;
    component->OnClosed.AddListener([&](bool reward) { closedResults.push_back(reward); });
    component->OnShown.AddListener([&] { ++shownCount; });
    Frames(1);
    EXPECT_FALSE(component->IsReady());  // no service yet
    // No music event follows, so without a service the call stops before any pause is taken.
    component->Show();
    EXPECT_TRUE(music.empty());

    VelaRewardedAds ads(mgr);
    // Attached after the component has started, so it has to look the service up at each call.
    mgr->rewardedAds = &ads;
    EXPECT_TRUE(component->IsReady());
    component->Show();
    EXPECT_TRUE(component->IsPlaying());
    Tap(kWillShow);
    Tap(kShouldReward);
    Tap(kClose);
    // One show event for the whole run, however many simulator buttons were pressed.
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(closedResults, std::vector<bool>{true});
    EXPECT_FALSE(component->IsPlaying());
}

// --- house ads -------------------------------------------------------------------------------

TEST_F(AdPlacementTest, HouseAdsCopyCreatesTheSdkFolderAndLogsFailures) {
    VelaBannersUtils::CopyHouseAdsDirToVelahomeFolder();
    EXPECT_TRUE(std::filesystem::is_directory(VelaBannersUtils::VelahomeFolder()));
    // There are no house ads in this setting, and that is no error: the target folder is created
    // all the same.
    EXPECT_FALSE(std::filesystem::exists(VelaBannersUtils::HouseAdsFolder()));

    // A file where the cache folder should be: the copy fails, says so and goes on.
    std::filesystem::remove_all(VelaBannersUtils::VelahomeFolder().parent_path());
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // copy begins. A plain file in place of the parent makes creating the folder below it
    // impossible.
    std::ofstream(VelaBannersUtils::VelahomeFolder().parent_path()) << "not a folder";
    // Has to return normally: an exception escaping from here would fail the test before the log
    // is checked.
    VelaBannersUtils::CopyHouseAdsDirToVelahomeFolder();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Didn't manage to move houseAds to destination folder."));
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
