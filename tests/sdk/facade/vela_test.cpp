// The SDK facade: its guards with no services, the once-per-run instance, and (over a set-up that
// succeeds) the location callbacks, rewarded results, purchases and re-published events.
#include "sdk/facade/vela.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/i_vela_banners.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "sdk/services/host_editor_vela_analytics.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

// Stands in for the location service. Readiness and the result of Show are plain fields that a
// test sets beforehand, and the names passed to Show and ReportLocation are kept in call order. It
// raises no events itself, so a test has to invoke the closed or loaded event by hand.
class FakeLocations : public IVelaLocationManagerService {
  public:
    bool ready = true;
    // Returned unchanged by Show. These tests use 2 for a show that works and 0 for one that
    // fails.
    int64_t showResult = 2;
    std::vector<NullableString> reported, showed;

    bool Setup() override { return true; }
    int64_t Show(const NullableString& l) override {
        showed.push_back(l);
        return showResult;
    }
    // Follows the same flag as IsLocationReady, so the two answers cannot contradict each other
    // whichever one the caller asks.
    int64_t LocationStatus(const NullableString&) override { return ready ? 2 : 0; }
    bool IsLocationReady(const NullableString&) override { return ready; }
    bool IsViewVisible() override { return false; }
    void ReportLocation(const NullableString& l) override { reported.push_back(l); }
    IVelaLocationManagerService* GetImplementation() override { return this; }
    NullableString GetLocations() override { return std::string(); }
    void LevelOfFirstPopupStatus(bool) override {}
    void velaStartedEvent() override {}
};

// ShowAd reports success but delivers no result. The test sends the result through
// onRewardedAdDidClosedWithResultEvent, which lets it check what happens between the show and the
// close.
class FakeRewardedAds : public IVelaRewardedAds {
  public:
    bool ready = true;
    // Counts requests that reached the service, so a test can tell a refusal made by the facade
    // from an ad that was really asked for.
    int shows = 0;
    bool Setup() override { return true; }
    bool ShowAd() override {
        ++shows;
        return true;
    }
    bool IsAdReady() override { return ready; }
    bool IsAdPlaying() override { return false; }
    IVelaRewardedAds* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

// Records what the facade hands the analytics service, in the service's own argument order.
class RecordingAnalytics : public HostEditorVelaAnalytics {
  public:
    // Each call becomes one string, so a single vector comparison checks which methods ran, in
    // what order and with which arguments.
    std::vector<std::string> calls;
    // An absent name is written as "-", and " timed" is appended only for timed events. For
    // example, targets 4, name levelStart and an untimed {"level":3} give: LogEvent 4 levelStart
    // {"level":3}.
    void LogEvent(int64_t targets, const NullableString& name, const VelaMap& params,
                  bool timed) override {
        calls.push_back("LogEvent " + std::to_string(targets) + " " + name.value_or("-") + " " +
                        params.dump() + (timed ? " timed" : ""));
    }
    void EndLogEvent(const NullableString& name, const VelaMap& params) override {
        calls.push_back("EndLogEvent " + name.value_or("-") + " " + params.dump());
    }
    void ReportPurchase(const NullableString& price, const NullableString& currency,
                        const NullableString& productId) override {
        calls.push_back("ReportPurchase " + price.value_or("-") + " " + currency.value_or("-") +
                        " " + productId.value_or("-"));
    }
};

// Records only Show and Hide; the other answers are fixed values.
class FakeBanners : public IVelaBanners {
  public:
    std::vector<std::string> calls;
    void Hide() override { calls.push_back("Hide"); }
    bool Show() override {
        calls.push_back("Show");
        return true;
    }
    float GetAdHeight() override { return 0; }
    bool IsBlockingViewNeeded() override { return false; }
    bool IsActive() override { return false; }
    bool IsAlignedToTop() override { return false; }
    bool Setup() override { return true; }
    IVelaBanners* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

// A root manager whose set-up succeeds, so the facade subscribes.
class StartingMgr : public TestVelaMgr {
  public:
    // Not owned. It stays null until a test assigns a fake, and a test that points it at a local
    // object must clear it again before that object goes out of scope.
    IVelaAnalytics* analytics = nullptr;
    // Succeeds whatever the arguments are, which is what takes the facade past its set-up failure
    // branch.
    bool Setup(const NullableString&, const NullableString&) override { return true; }
    IVelaAnalytics* GetAnalyticsService() override { return analytics; }
};

class VelaFacadeTest : public VelaServicesTest {
  protected:
    // The facade does its set-up inside AddComponent: the tests read the instance, the log and
    // subscribed() right after this call without running a frame. Services it needs during set-up
    // must therefore be in place before the call. Distinct names let a test look the object up
    // again later.
    Vela* CreateFacade(const char* name = "Vela") {
        return engine::GameObject::Create(name)->AddComponent<Vela>();
    }
};

TEST_F(VelaFacadeTest, WithoutTheNativeSdkTheFacadeLogsItsSetupFailureAndStaysSilent) {
    Vela* vela = CreateFacade();
    EXPECT_EQ(Vela::Instance(), vela);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Vela failed to initialize."));
    EXPECT_FALSE(vela->subscribed());
    int muted = 0;
    // Listens on the facade's own event while the next line raises the SDK's event. A count of
    // zero shows that nothing relays one to the other after a failed set-up.
    vela->OnMuteSound().AddListener([&] { ++muted; });
    VelaEventSystem::Instance()->pauseGameMusicEvent.Invoke(true);
    EXPECT_EQ(muted, 0);
}

TEST_F(VelaFacadeTest, EveryOperationGuardsItsAbsentService) {
    Vela* vela = CreateFacade();
    bool delegateCalled = false;
    // Pairs the expected error text with the call that should log it. Calls without an answer
    // return false by hand so that one loop can check them all, and the GetGLDData case returns
    // whether the result is non-null, so a null result counts as false.
    struct Case {
        const char* error;
        std::function<bool()> call;  // the answer where there is one, else false
    } cases[] = {
        {"Vela: IsRewardedVideoAvailable called although rewarded ads service does not exist. "
         "Will return false",
         [&] { return vela->IsRewardedVideoAvailable(); }},
        {"Vela: ShowRewardedVideo called although rewarded ads service does not exist. Will "
         "return false",
         [&] {
             // The callback only sets a flag, which is checked once after the loop because it must
             // stay false across all the cases.
             vela->ShowRewardedVideo([&](bool) { delegateCalled = true; });
             return false;
         }},
        {"Vela: ShowLocation called although location mgr service does not exist. Will return "
         "false",
         [&] {
             // The expected text names ShowLocation, as it does for the app shelf below, so the
             // message for these two operations is the one of the location call rather than their
             // own.
             return vela->ShowInterstitial(InterstitialLocation::PRE_LEVEL,
                                           [&] { delegateCalled = true; });
         }},
        {"Vela: ShowLocation called although location mgr service does not exist. Will return "
         "false",
         [&] { return vela->ShowAppShelf(); }},
        {"Vela: ReportPurchase called although analyitcs service does not exist. Will not send "
         "event.",
         [&] {
             vela->ReportPurchase(std::string("1.99"), std::string("USD"), std::string("noads"));
             return false;
         }},
        {"Vela: LogEvent called although analyitcs service does not exist. Will not send event.",
         [&] {
             vela->LogEvent(std::string("e"), VelaMap::object(), 1);
             return false;
         }},
        {"Vela: LogTimedEvent called although analyitcs service does not exist. Will not send "
         "event.",
         [&] {
             vela->LogTimedEvent(std::string("e"), nullptr);
             return false;
         }},
        {"Vela: EndTimedEvent called although analyitcs service does not exist. Will not send "
         "event.",
         [&] {
             vela->EndTimedEvent(std::string("e"), nullptr);
             return false;
         }},
        {"Vela: PurchaseItem called although billing service does not exist",
         [&] {
             vela->PurchaseItem(std::string("noads"));
             return false;
         }},
        {"Vela: RestorePurchases called although billing service does not exist",
         [&] {
             vela->RestorePurchases(std::nullopt);
             return false;
         }},
        {"Vela: ShowRateUs called although rate us service does not exist",
         [&] {
             vela->ShowRateUs();
             return false;
         }},
        {"Vela: IsLoggedInGameServices called although social service does not exist",
         [&] { return vela->IsLoggedInGameServices(); }},
        {"Vela: LoginGameServices called although social service does not exist",
         [&] {
             vela->LoginGameServices();
             return false;
         }},
        {"Vela: LogoutGameServices called although social service does not exist",
         [&] {
             vela->LogoutGameServices();
             return false;
         }},
        {"Vela: ShowLeaderboard called although social service does not exist",
         [&] {
             vela->ShowLeaderboard();
             return false;
         }},
        {"Vela: ReportScore called although social service does not exist",
         [&] {
             vela->ReportScore(std::string("board"), 10);
             return false;
         }},
        {"Vela: ShareScreenshot called although share service does not exist",
         [&] {
             vela->ShareScreenshot();
             return false;
         }},
        {"Vela: ShareImage called although share service does not exist",
         [&] {
             vela->ShareImage(std::string("/tmp/a.png"));
             return false;
         }},
        {"Vela: ShareVideo called although share service does not exist",
         [&] {
             vela->ShareVideo(std::string("/tmp/a.mp4"));
             return false;
         }},
        {"Vela: ShareAppLink called although share service does not exist",
         [&] {
             vela->ShareAppLink();
             return false;
         }},
        {"Vela: ShowBanners called although banners service does not exist",
         [&] {
             vela->ShowBanners();
             return false;
         }},
        {"Vela: HideBanners called although banners service does not exist",
         [&] {
             vela->HideBanners();
             return false;
         }},
        {"Vela: GetGLDData called although game level data service does not exist",
         [&] { return !vela->GetGLDData(std::string("levels")).is_null(); }},
    };
    // Registered before the loop so that it would catch a logout announced by the
    // LogoutGameServices case. Without a social service there must be no such announcement.
    int logouts = 0;
    vela->OnGameServicesLogout().AddListener([&] { ++logouts; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Clearing for each case keeps an earlier message from satisfying a later check. This
        // matters for the interstitial and app shelf cases, which expect the same text.
        log.Clear();
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    }
    EXPECT_FALSE(delegateCalled);  // no service: callers never hear back
    EXPECT_EQ(logouts, 0);
    vela->DisableAdsPermanently();  // no guard: goes to the SDK manager
}

TEST_F(VelaFacadeTest, OneFacadePerRunEvenAfterTheFirstIsDestroyed) {
    Vela* first = CreateFacade("First");
    engine::GameObject* secondObject = engine::GameObject::Create("Second");
    secondObject->AddComponent<Vela>();
    // Checked before a frame runs: the first facade must stay the instance from the moment the
    // second is added, not only once the second object is gone.
    EXPECT_EQ(Vela::Instance(), first);
    // The rejected facade takes its whole game object with it, and the removal is only looked for
    // after a frame has passed.
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);

    engine::Object::Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(Vela::Instance(), nullptr);  // gone, not dangling
    // Instance() is already null here, yet the third facade is still refused. The once-per-run
    // rule therefore cannot rest on a null check of the instance; it has to remember that a facade
    // existed.
    CreateFacade("Third");
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("Third"), nullptr);
    EXPECT_EQ(Vela::Instance(), nullptr);
}

TEST_F(VelaFacadeTest, InterstitialLocationNames) {
    EXPECT_EQ(Vela::InterstitialLocationToString(InterstitialLocation::SESSION_START),
              "sessionStart");
    EXPECT_EQ(Vela::InterstitialLocationToString(InterstitialLocation::RETRY), "retry");
    // 11 and -1 lie outside the named values on either side. Both must give no value, not an empty
    // string or a neighbouring name.
    EXPECT_EQ(Vela::InterstitialLocationToString(static_cast<InterstitialLocation>(11)),
              std::nullopt);
    EXPECT_EQ(Vela::InterstitialLocationToString(static_cast<InterstitialLocation>(-1)),
              std::nullopt);
}

// Base for tests that need a subscribed facade. It replaces the root manager with one whose set-up
// succeeds, connects the location and rewarded ads fakes, and only then creates the facade.
class StartedVelaFacadeTest : public VelaFacadeTest {
  protected:
    void SetUp() override {
        VelaFacadeTest::SetUp();
        // The manager left by the base set-up is reset before the new one is installed, and the
        // new one must be installed before CreateFacade, since the facade runs its set-up during
        // creation.
        VelaMgr::ResetForTests();
        mgr = new StartingMgr();
        VelaMgrTestAccess::SetInstance(mgr);
        // The manager holds plain pointers into this fixture's members, so the fakes live as long
        // as the test body does.
        mgr->locations = &locations;
        mgr->rewardedAds = &ads;
        events = VelaEventSystem::Instance();
        vela = CreateFacade();
        // A fatal failure here keeps the test body from running, so the tests below can rely on a
        // subscribed facade.
        ASSERT_TRUE(vela->subscribed());
    }

    StartingMgr* mgr = nullptr;
    FakeLocations locations;
    FakeRewardedAds ads;
    VelaEventSystem* events = nullptr;
    Vela* vela = nullptr;
};

TEST_F(StartedVelaFacadeTest, SetupSubscribesAndDeclaresTheAppReady) {
    EXPECT_FALSE(log.Contains("Vela failed to initialize."));
    // Set-up alone accounts for one call. Tests that count further calls have to start from this
    // value and not from zero.
    EXPECT_EQ(mgr->appIsReadyCalls, 1);
}

TEST_F(StartedVelaFacadeTest, LocationCallbackRunsAtTheClosedEventOnce) {
    int calls = 0;
    // A true result means the callback is held back. It runs when the closed event arrives for the
    // same location name, not when the show is requested.
    EXPECT_TRUE(vela->ShowLocation(std::string("preLevel"), [&] { ++calls; }));
    EXPECT_EQ(locations.reported.back(), "preLevel");
    EXPECT_EQ(calls, 0);
    // Closing another location must leave the waiting callback alone, so the match is by name and
    // not simply on the next close.
    events->onClosedEvent.Invoke(std::string("postLevel"), 2);
    EXPECT_EQ(calls, 0);
    events->onClosedEvent.Invoke(std::string("preLevel"), 2);
    EXPECT_EQ(calls, 1);
    // The callback is dropped once it has run, so a repeated close of the same location finds
    // nothing to call.
    events->onClosedEvent.Invoke(std::string("preLevel"), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(StartedVelaFacadeTest, SecondShowOfALocationKeepsOnlyTheSecondCallback) {
    int first = 0, second = 0;
    vela->ShowLocation(std::string("preLevel"), [&] { ++first; });
    // One callback is kept per location. The second show replaces the first caller's callback,
    // which is then never run, not even when the location closes.
    vela->ShowLocation(std::string("preLevel"), [&] { ++second; });
    events->onClosedEvent.Invoke(std::string("preLevel"), 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(StartedVelaFacadeTest, LocationNotReadyOrNotShownCallsBackAtOnceAndOnlyOnce) {
    struct Case {
        bool ready;
        int64_t showResult;
        // In the first case Show would return 2, so the refusal has to come from the readiness
        // check, and that is not logged as an error. In the second the location is ready but Show
        // returns 0, which is logged.
        bool logsFailure;
    } cases[] = {{false, 2, false}, {true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ready);
        locations.ready = c.ready;
        locations.showResult = c.showResult;
        int calls = 0;
        log.Clear();
        EXPECT_FALSE(vela->ShowLocation(std::string("fail"), [&] { ++calls; }));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Vela: ShowLocation for fail failed."),
                  c.logsFailure);
        // After the immediate call nothing may remain stored, or this close would run the callback
        // a second time.
        events->onClosedEvent.Invoke(std::string("fail"), 2);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(StartedVelaFacadeTest, SessionStartShownAndHidden) {
    int shown = 0, hidden = 0;
    vela->OnSessionStartShown().AddListener([&] { ++shown; });
    vela->OnSessionStartHidden().AddListener([&] { ++hidden; });
    // A closed session start is announced even when this facade never showed it.
    events->onClosedEvent.Invoke(std::string("sessionStart"), 2);
    EXPECT_EQ(hidden, 1);
    // The SDK's ready event and a loaded session start both show it.
    events->onVelaReady.Invoke();
    events->onLocationLoadedEvent.Invoke(std::string("sessionStart"), 2);
    events->onLocationLoadedEvent.Invoke(std::string("preLevel"), 2);
    // The ready event gives the first show and the loaded sessionStart the second. The loaded
    // preLevel adds none, and the earlier close added none either.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(locations.showed.size(), 2u);
    EXPECT_EQ(locations.showed.back(), "sessionStart");
}

TEST_F(StartedVelaFacadeTest, InterstitialOutsideTheKnownLocationsShowsTheLocationNone) {
    int calls = 0;
    EXPECT_TRUE(vela->ShowInterstitial(static_cast<InterstitialLocation>(11), [&] { ++calls; }));
    // The value 11 has no name, so the service is asked for a location of nullopt. The show still
    // counts as a success because the fake returns 2.
    EXPECT_EQ(locations.showed.back(), std::nullopt);
    // The callback was stored under nullopt as well, so a close without a location name is what
    // releases it.
    events->onClosedEvent.Invoke(std::nullopt, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(vela->ShowAppShelf());
    EXPECT_EQ(locations.showed.back(), "moreApps");
}

TEST_F(StartedVelaFacadeTest, RewardedVideoResultReachesTheCallerOnce) {
    std::vector<bool> results;
    EXPECT_TRUE(vela->IsRewardedVideoAvailable());
    vela->ShowRewardedVideo([&](bool r) { results.push_back(r); });
    EXPECT_EQ(ads.shows, 1);
    events->onRewardedAdDidClosedWithResultEvent.Invoke(true);
    // The first result consumed the callback, so this false has no receiver and the list stays at
    // one entry.
    events->onRewardedAdDidClosedWithResultEvent.Invoke(false);
    EXPECT_EQ(results, std::vector<bool>{true});

    ads.ready = false;
    // With no ad ready the caller hears false at once, without a closing event, and the service is
    // not asked: shows stays at 1.
    vela->ShowRewardedVideo([&](bool r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(ads.shows, 1);
}

TEST_F(StartedVelaFacadeTest, NativeEventsBecomeGameEvents) {
    // All listeners write to one list, so the final comparison checks both the mapping and the
    // order, and would also reveal an extra event.
    std::vector<std::string> seen;
    vela->OnMuteSound().AddListener([&] { seen.push_back("mute"); });
    vela->OnUnmuteSound().AddListener([&] { seen.push_back("unmute"); });
    vela->OnRewardedVideoAvailabilityChanged().AddListener(
        [&](bool a) { seen.push_back(a ? "available" : "unavailable"); });
    vela->OnNewSession().AddListener([&] { seen.push_back("newSession"); });
    vela->OnRestartGame().AddListener([&] { seen.push_back("restart"); });
    vela->OnGameServicesLoginSucceeded().AddListener([&] { seen.push_back("login"); });
    vela->OnGameServicesLoginFailed().AddListener([&] { seen.push_back("loginFailed"); });
    // The flag says whether to pause: true becomes mute and false becomes unmute.
    events->pauseGameMusicEvent.Invoke(true);
    events->pauseGameMusicEvent.Invoke(false);
    events->onRewardedAdIsReadyEvent.Invoke();
    events->onRewardedAdIsNotReadyEvent.Invoke();
    // Taken as a baseline because set-up has already declared the app ready once.
    int readyBefore = mgr->appIsReadyCalls;
    events->onResumeEvent.Invoke(AppLifeCycleResumeState::ALCRS_NEW_SESSION);
    events->onResumeEvent.Invoke(AppLifeCycleResumeState::ALCRS_RESTART_APP);
    // A plain resume adds no entry to the list but still declares the app ready, which is why the
    // count below rises by three and not by two.
    events->onResumeEvent.Invoke(AppLifeCycleResumeState::ALCRS_RESUME);
    EXPECT_EQ(mgr->appIsReadyCalls, readyBefore + 3);
    events->onSocialAuthenticate.Invoke(true);
    events->onSocialAuthenticate.Invoke(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"mute", "unmute", "available", "unavailable",
                                              "newSession", "restart", "login", "loginFailed"}));
}

TEST_F(StartedVelaFacadeTest, PurchaseResults) {
    std::vector<std::string> seen;
    // Both listeners dereference the id, so the item used below must have one.
    vela->OnPurchaseFailed().AddListener(
        [&](const InAppPurchasableItem& item) { seen.push_back("failed " + *item.id); });
    vela->OnPurchaseOrRestoreSucceeded().AddListener(
        [&](const InAppPurchasableItem& item, bool restore) {
            seen.push_back("ok " + *item.id + (restore ? " restore" : ""));
        });
    InAppPurchasableItem item;
    item.id = "noads";
    events->onBillingPurchased.Invoke(
        PurchaseIAPResult(item, PurchaseIAPResultCode::Failed, BillerErrors::PAYMENT_DECLINED));
    events->onBillingPurchased.Invoke(
        PurchaseIAPResult(item, PurchaseIAPResultCode::Success, BillerErrors::NO_ERROR));
    // A Success code alone is not enough: with an error other than NO_ERROR neither listener is
    // called.
    events->onBillingPurchased.Invoke(
        PurchaseIAPResult(item, PurchaseIAPResultCode::Success, BillerErrors::UNKNOWN));
    events->onBillingPurchased.Invoke(
        PurchaseIAPResult(item, PurchaseIAPResultCode::Cancelled, BillerErrors::NO_ERROR));
    // Four results lead to two entries. The unclear success and the cancellation are silent, and
    // the entry without " restore" shows that a plain purchase is not taken for a restore.
    EXPECT_EQ(seen, (std::vector<std::string>{"failed noads", "ok noads"}));
}

TEST_F(StartedVelaFacadeTest, PresentServicesGetTheCallWithTheirArgumentsInPlace) {
    RecordingAnalytics analytics;
    FakeBanners banners;
    // The fakes are attached after the facade was created, so this works only because the facade
    // asks the manager for the service at the time of each call.
    mgr->analytics = &analytics;
    mgr->banners = &banners;
    VelaMap params = VelaMap::parse(R"({"level": 3})");
    // The facade takes the targets last while the service takes them first, so the 4 has to move
    // to the front of the recorded call.
    vela->LogEvent(std::string("levelStart"), params, 4);
    // The caller gives no targets here. The facade fills in 5 itself and sets the timed flag, and
    // both show up in the recorded line.
    vela->LogTimedEvent(std::string("session"), params);
    vela->EndTimedEvent(std::string("session"), params);
    vela->ReportPurchase(std::string("1.99"), std::string("USD"), std::string("noads"));
    EXPECT_EQ(analytics.calls, (std::vector<std::string>{
                                   R"(LogEvent 4 levelStart {"level":3})",
                                   R"(LogEvent 5 session {"level":3} timed)",
                                   R"(EndLogEvent session {"level":3})",
                                   "ReportPurchase 1.99 USD noads",
                               }));
    vela->ShowBanners();
    vela->HideBanners();
    EXPECT_EQ(banners.calls, (std::vector<std::string>{"Show", "Hide"}));
    // Complements the guard test: with the services present, none of the missing-service messages
    // may appear.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "does not exist"));
    // The fakes are locals of this test while the manager outlives the test body, so its pointers
    // are cleared before they would dangle.
    mgr->analytics = nullptr;
    mgr->banners = nullptr;
}

TEST_F(StartedVelaFacadeTest, DestroyedFacadeHearsNothingMore) {
    int muted = 0;
    vela->OnMuteSound().AddListener([&] { ++muted; });
    engine::Object::Destroy(vela->gameObject());
    // The destruction takes effect during this frame, so the event must not be raised before it.
    Frames(1);
    events->pauseGameMusicEvent.Invoke(true);
    EXPECT_EQ(muted, 0);
    // The zero count shows that the facade removed its listener. A count of muted alone could not
    // tell that from a listener that stays registered and does nothing.
    EXPECT_EQ(events->pauseGameMusicEvent.listenerCount(), 0u);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
