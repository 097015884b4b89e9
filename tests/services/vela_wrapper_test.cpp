// The services facade: location names, absent-service results, ShowLocation's outcomes and log
// lines, the location events, rewarded video, purchases and restores online and offline, banners
// and the debug switch, what the two Setup calls of a run do to every event, readiness that came
// before anyone listened, and the refusal of a second facade.
#include "services/vela_wrapper.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "services/sdk_manager.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

using Corvane::NetworkCheck;
using Corvane::PurchaseResult;
using Corvane::VelaWrapper;
using Location = VelaWrapper::VelaLocation;

// What a promise held at the moment of the check.
template <class T>
std::optional<T> Value(const engine::Promise<T>& p) {
    // Stays empty unless the promise has resolved, so a caller that compares with nullopt is
    // asking whether it has not resolved yet.
    std::optional<T> out;
    // Only a settled promise is read: a handler left on a pending one would outlive `out`.
    if (p.CurState() == engine::PromiseState::Resolved) p.Done([&](const T& v) { out = v; });
    // Done on a resolved promise runs its handler before it returns, so the value is already in
    // place here.
    return out;
}

// The facade keeps much of its state in statics and static events, which the base fixture resets
// in SetUp and TearDown. The table tests below therefore call that pair by hand between rows, to
// give each row a facade with no past.
class VelaWrapperTest : public ServicesTest {
  protected:
    // Asked for afresh on each use instead of kept, because the table tests reset the facade
    // between rows and a stored pointer would belong to the row before.
    VelaWrapper* wrapper() { return VelaWrapper::Instance(); }
    // Setup and the SDK's ready event, as the title screen sees them.
    void SetUpReady() {
        VelaWrapper::Setup();
        DeliverReady();
        // A failed ASSERT leaves this helper alone, not the test that called it, so the test would
        // run on with an SDK that is not ready.
        ASSERT_TRUE(wrapper()->IsVelaReady());
    }
    // The listener appends to blockTouches_, and that member is what the tests read. Each call
    // adds another listener, so two calls without a reset between them would record each event
    // twice.
    std::vector<bool> RecordBlockTouches() {
        blockTouches_.clear();
        VelaWrapper::BlockTouchesEvent.AddListener([this](bool b) { blockTouches_.push_back(b); });
        return {};
    }
    // True for touches blocked, false for unblocked, in the order raised: a location shown and
    // then closed leaves {true, false}.
    std::vector<bool> blockTouches_;
    // The service source is given a plain pointer to this fake. As a fixture member it outlives
    // TearDown, which takes the source away.
    FakeLocations locations_;
};

TEST_F(VelaWrapperTest, InstanceIsOnePersistentObjectCarryingTheNetworkCheck) {
    VelaWrapper* w = VelaWrapper::Instance();
    EXPECT_EQ(w->gameObject()->name, "Vela_Wrapper");
    EXPECT_EQ(VelaWrapper::Instance(), w);
    ASSERT_NE(w->networkCheck(), nullptr);
    EXPECT_EQ(w->networkCheck()->gameObject(), w->gameObject());
    // The fixture's ping address refuses connections and no frame has run, so this is the state
    // the checker starts in: offline until something says otherwise.
    EXPECT_FALSE(w->networkCheck()->HasInternetConnection());
}

// Calls the shortcuts through member pointers and compares the whole list of calls the location
// service received, so an extra, missing or reordered call fails as well as a wrong name.
TEST_F(VelaWrapperTest, EveryShortcutShowsItsLocationByName) {
    source().locations = &locations_;
    UseFakes();
    SetUpReady();
    using Shortcut = engine::Promise<bool> (VelaWrapper::*)();
    const std::pair<Shortcut, const char*> shortcuts[] = {
        {&VelaWrapper::ShowInterstitialSceneTransition, "sceneTransitions"},
        {&VelaWrapper::ShowInterstitialMoreApps, "moreApps"},
        {&VelaWrapper::ShowInterstitialMoreAppsInThisSeries, "moreAppsInThisSeries"},
        {&VelaWrapper::ShowInterstitialBackToMenu, "backToMainMenu"},
        {&VelaWrapper::ShowInterstitialReplayLevel, "replayLevel"},
        {&VelaWrapper::ShowInterstitialPreLevel, "preLevel"},
        {&VelaWrapper::ShowInterstitialPostLevel, "postLevel"},
        {&VelaWrapper::ShowInterstitialFail, "fail"},
        {&VelaWrapper::ShowInterstitialRetry, "retry"},
        {&VelaWrapper::ShowInterstitialInScene, "inScene"},
    };
    for (const auto& [shortcut, name] : shortcuts) {
        // The call list has to start empty for each shortcut. The promises need no such care: no
        // closed event is sent, so one request simply replaces the one before it.
        locations_.log.calls.clear();
        (wrapper()->*shortcut)();
        EXPECT_TRUE(log.Contains(std::string("VelaWrapper ShowLocation ") + name)) << name;
        // Reported twice (the readiness check and just before the show), then shown.
        const std::vector<std::string> expected = {
            std::string("ReportLocation:") + name, std::string("IsLocationReady:") + name,
            std::string("ReportLocation:") + name, std::string("Show:") + name};
        EXPECT_EQ(locations_.log.calls, expected) << name;
    }
    EXPECT_EQ(VelaWrapper::LocationName(Location::sessionStart), "sessionStart");
    EXPECT_EQ(VelaWrapper::LocationName(Location::achievementWon), "achievementWon");
    // A value without a name of its own comes back as its decimal number.
    EXPECT_EQ(VelaWrapper::LocationName(static_cast<Location>(12)), "12");
}

// Readiness is delivered first, so the results below come from the missing services and not from
// an SDK that is still starting.
TEST_F(VelaWrapperTest, AbsentServicesGiveTheirDefinedResults) {
    // The SDK manager of this product: every service absent.
    SetUpReady();
    VelaWrapper* w = wrapper();
    EXPECT_EQ(w->GetLocalizedPriceString("noads"), "Unavailable");
    EXPECT_EQ(w->GetISOCurrencySymbol("noads"), "");
    EXPECT_EQ(w->GetPriceInLocalCurrency("noads"), 0);
    EXPECT_FALSE(w->IsPurchased("noads"));
    EXPECT_FALSE(w->IsPurchaseInProgress());
    EXPECT_FALSE(w->IsRetoreInProgress());
    EXPECT_FALSE(w->IsConsumable("noads"));
    EXPECT_FALSE(w->IsRVReady());
    EXPECT_FALSE(w->IsLocationReady(Location::preLevel));
    EXPECT_FALSE(w->IsInterstitialVisible());
    EXPECT_FALSE(w->IsBillingReady());
    // These calls return nothing to compare. What is checked is that they come back without a
    // crash when their service is absent.
    w->ClearTransactions();
    w->AddBreadCrumb("crumb");
    w->RequestRateUs(true);
    w->RequestRateUsNeverShow();
    w->ToggleBanners(true);
    VelaWrapper::AppIsReady();

    struct Case {
        engine::RuntimePlatform platform;
        bool expected;
    };
    // The answer depends on the platform: of these four, the macOS editor alone gives true, and
    // the Windows editor does not share that.
    for (const Case c : {Case{engine::RuntimePlatform::Android, false},
                         Case{engine::RuntimePlatform::IPhonePlayer, false},
                         Case{engine::RuntimePlatform::OSXEditor, true},
                         Case{engine::RuntimePlatform::WindowsEditor, false}}) {
        engine::Application::platform = c.platform;
        EXPECT_EQ(w->RequestRateUsLargeSatisfactionPoint(), c.expected)
            << engine::RuntimePlatformName(c.platform);
    }
}

// Neither Setup nor the ready message comes first: the billing values are passed on as soon as the
// source has a billing service.
TEST_F(VelaWrapperTest, PresentBillingValuesAreForwarded) {
    FakeBilling billing;
    // One owned product, so that IsPurchased has to tell ids apart: "noads" is true and "coins" is
    // false.
    billing.owned = {"noads"};
    source().billing = &billing;
    UseFakes();
    EXPECT_EQ(wrapper()->GetLocalizedPriceString("noads"), "€1,99");
    EXPECT_EQ(wrapper()->GetISOCurrencySymbol("noads"), "EUR");
    EXPECT_DOUBLE_EQ(wrapper()->GetPriceInLocalCurrency("noads"), 1.99);
    EXPECT_TRUE(wrapper()->IsPurchased("noads"));
    EXPECT_FALSE(wrapper()->IsPurchased("coins"));
}

// Each outcome of ShowLocation: the line it logs, what it resolves with (or pending), and the
// touch-block events it raises. A Done handler attached after the call still sees the value.
TEST_F(VelaWrapperTest, ShowLocationOutcomes) {
    struct Case {
        const char* what;
        // The rows fill these by position. In "not ready", false, false, false, true, true means a
        // release build, no debug flag, no ready event, a service present and the location ready.
        bool devBuild, debugDisableAd, ready, service, locationReady;
        // What the fake's show call returns. Zero means that no source could show the location;
        // the rows use 1 and 42 to show that any other value counts as shown.
        int64_t showResult;
        const char* line;
        std::optional<bool> resolved;  // nullopt: still pending
        std::vector<bool> blockTouches;
    };
    // Each failing row breaks one condition and leaves the others met, so its log line can come
    // from that condition alone. The two debug rows differ only in the build kind: the flag stops
    // the advert in a development build and is ignored in a release build, where the promise stays
    // pending and touches are blocked.
    const Case cases[] = {
        // A failure settles through the same path as a closed event: touches are unblocked.
        {"debug flag, dev build",
         true,
         true,
         true,
         true,
         true,
         1,
         "VelaWrapper ShowLocation failed, debug disable ads flag is on",
         false,
         {false}},
        {"debug flag, release build",
         false,
         true,
         true,
         true,
         true,
         1,
         "VelaLocationManagerProvider : attempting to show preLevel",
         std::nullopt,
         {true}},
        {"not ready",
         false,
         false,
         false,
         true,
         true,
         1,
         "VelaWrapper ShowLocation !IsVelaReady",
         false,
         {false}},
        {"no service",
         false,
         false,
         true,
         false,
         true,
         1,
         "VelaWrapper ShowLocation locationService is null",
         false,
         {false}},
        {"location not ready",
         false,
         false,
         true,
         true,
         false,
         1,
         "VelaWrapper ShowLocation !IsLocationReady",
         false,
         {false}},
        {"no source",
         false,
         false,
         true,
         true,
         true,
         0,
         "VelaLocationManagerProvider - no source for location:preLevel",
         false,
         {false}},
        {"shown",
         false,
         false,
         true,
         true,
         true,
         42,
         "VelaLocationManagerProvider : attempting to show preLevel",
         std::nullopt,
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once before the body, so the row begins by undoing that. The
        // SetUp of the last row is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        FakeCrashTool crashTool;
        // This member lives through the manual TearDown and SetUp, so its call list and flags are
        // put back by assignment.
        locations_ = FakeLocations{};
        locations_.ready = c.locationReady;
        locations_.showResult = c.showResult;
        source().locations = c.service ? &locations_ : nullptr;
        source().crashTool = &crashTool;
        UseFakes();
        // Comes after SetUp, which resets Application and with it the values a row has chosen.
        engine::Application::isDebugBuild = c.devBuild;
        VelaWrapper::Setup();
        if (c.ready) DeliverReady();
        if (c.debugDisableAd) VelaWrapper::SetDebugMode(true);
        // Recording starts once Setup and the ready message are over, so the list holds what
        // ShowLocation raised and nothing earlier.
        RecordBlockTouches();

        engine::Promise<bool> p = wrapper()->ShowInterstitialPreLevel();
        EXPECT_TRUE(log.Contains("VelaWrapper ShowLocation preLevel"));
        EXPECT_TRUE(log.Contains(c.line));
        // Read with no event or frame in between: a failure must have resolved the promise with
        // false within the call itself.
        EXPECT_EQ(Value(p), c.resolved);
        EXPECT_EQ(blockTouches_, c.blockTouches);
        // The provider logs this line before it knows whether the location is ready or has a
        // source, so the rows "location not ready" and "no source" expect it too.
        if (c.service && c.ready && !(c.devBuild && c.debugDisableAd)) {
            EXPECT_TRUE(log.Contains("VelaLocationManagerProvider.Show for location preLevel"));
        }
        // The breadcrumb is left only when something is really shown. Two rows get this far: the
        // debug flag in a release build, with result 1, and "shown", with 42.
        if (c.showResult != 0 && c.locationReady && c.service && c.ready &&
            !(c.devBuild && c.debugDisableAd)) {
            EXPECT_EQ(crashTool.crumbs,
                      std::vector<std::string>{"Vela.LocationManager.ShowLocation: preLevel"});
        }
    }
}

// Follows one request through its events. The facade keeps the promise after it has settled, which
// is why a late closed event logs "Resolved" and not "null".
TEST_F(VelaWrapperTest, LocationEventsSettleTheCurrentRequestOnce) {
    source().locations = &locations_;
    UseFakes();
    SetUpReady();
    RecordBlockTouches();

    // No request yet.
    Events().onClosedEvent.Invoke(std::string("preLevel"), 0);
    EXPECT_TRUE(log.Contains("VelaEvents_onClosedEvent _showLocationPromise=null"));
    Events().onShownFailedEvent.Invoke(std::string("preLevel"), 0);
    EXPECT_TRUE(log.Contains("VelaEvents_onLocationFailedEvent _showLocationPromise=null"));

    engine::Promise<bool> shown = wrapper()->ShowInterstitialPostLevel();
    // Showing the advert does not settle the request; the promise waits for the closed or failed
    // event.
    EXPECT_EQ(Value(shown), std::nullopt);
    // Any location's closed event settles it: the location is not compared.
    Events().onClosedEvent.Invoke(std::string("somewhereElse"), 7);
    EXPECT_TRUE(log.Contains("VelaEvents_onClosedEvent _showLocationPromise.CurState=Pending"));
    EXPECT_EQ(Value(shown), true);
    EXPECT_EQ(blockTouches_, (std::vector<bool>{true, false}));
    Events().onClosedEvent.Invoke(std::string("postLevel"), 0);
    EXPECT_TRUE(log.Contains("VelaEvents_onClosedEvent _showLocationPromise.CurState=Resolved"));
    // The second closed event found a settled promise: it was logged, but touches were not
    // unblocked again, so the list still holds true and false.
    EXPECT_EQ(blockTouches_.size(), 2u);

    engine::Promise<bool> failed = wrapper()->ShowLocation(Location::achievementWon, true);
    Events().onShownFailedEvent.Invoke(std::string("achievementWon"), 0);
    EXPECT_TRUE(
        log.Contains("VelaEvents_onLocationFailedEvent _showLocationPromise.CurState=Pending"));
    // A failed show resolves with false and is not rejected. A rejected promise would read as
    // nullopt here, so callers need a Done handler to learn of the failure.
    EXPECT_EQ(Value(failed), false);

    Events().onShownEvent.Invoke(std::string("achievementWon"), 0);
    EXPECT_TRUE(log.Contains("On Location Shown: achievementWon"));
}

// The facade has one place for a location request. Starting a second overwrites it, and whoever
// waits on the first is never called back.
TEST_F(VelaWrapperTest, ANewRequestReplacesThePendingOneWhichIsNeverSettled) {
    source().locations = &locations_;
    UseFakes();
    SetUpReady();
    engine::Promise<bool> first = wrapper()->ShowInterstitialPreLevel();
    engine::Promise<bool> second = wrapper()->ShowInterstitialPostLevel();
    // The event names the first request's location, yet it settles the second, because the facade
    // looks at the current promise and not at the name.
    Events().onClosedEvent.Invoke(std::string("preLevel"), 0);
    EXPECT_EQ(Value(first), std::nullopt);
    EXPECT_EQ(Value(second), true);
}

TEST_F(VelaWrapperTest, WithoutTheReadyEventShowLocationFailsAtOnce) {
    VelaWrapper::Setup();
    // Both start as the opposite of what is expected, so a handler that never ran cannot pass for
    // one that ran with false.
    bool seen = false, value = true;
    engine::Promise<bool> p = wrapper()->ShowInterstitialPreLevel();
    // The promise has already failed when the handler is attached. It must still be called at
    // once, since no frame or event follows.
    p.Done([&](bool v) {
        seen = true;
        value = v;
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(value);
    EXPECT_TRUE(log.Contains("VelaWrapper ShowLocation !IsVelaReady"));
}

// Readiness happens once. The handler count would reach 2 if a repeated message resolved the first
// promise again.
TEST_F(VelaWrapperTest, ReadyEventsAfterTheFirstChangeNothing) {
    engine::Promise<> first = VelaWrapper::Setup();
    int resolved = 0;
    first.Done([&] { ++resolved; });
    DeliverReady();
    DeliverReady();
    EXPECT_EQ(resolved, 1);
    EXPECT_TRUE(wrapper()->IsVelaReady());
    // The second Setup of a run subscribes after the ready event: the SDK is known to be ready,
    // so its promise resolves at once; the first one is not touched again.
    engine::Promise<> second = VelaWrapper::Setup();
    EXPECT_EQ(second.CurState(), engine::PromiseState::Resolved);
    DeliverReady();
    EXPECT_EQ(resolved, 1);
}

TEST_F(VelaWrapperTest, ASetupAfterTheReadyMessageStillResolves) {
    // Something made the event system early, and the native side spoke before anyone listened.
    Corvane::Plugins::Vela::VelaNativeSdk::settings().sendReady = true;
    Corvane::Plugins::Vela::VelaNativeSdk::Reset();
    ASSERT_NE(Corvane::Plugins::Vela::VelaEventSystem::Instance(), nullptr);
    Frames(60);
    // Makes sure the message is really in the past. Otherwise the Setup calls below would go
    // through the ordinary wait and the late case would not be covered.
    ASSERT_TRUE(Corvane::Plugins::Vela::VelaNativeSdk::readySent());
    // The title screen's Setup, then the main scene's: both promises resolve.
    int resolved = 0;
    VelaWrapper::Setup().Done([&] { ++resolved; });
    // No frame has run since Setup, so the promise was resolved inside the call from the
    // remembered readiness.
    EXPECT_EQ(resolved, 1);
    EXPECT_TRUE(wrapper()->IsVelaReady());
    VelaWrapper::Setup().Done([&] { ++resolved; });
    EXPECT_EQ(resolved, 2);
    // More frames give a late or repeated delivery the chance to show itself; the count must stay
    // at 2.
    Frames(60);
    EXPECT_EQ(resolved, 2);
}

// Each Setup returns a promise of its own, and a single ready message has to resolve both.
// Answering just the latest caller would leave the title screen waiting.
TEST_F(VelaWrapperTest, BothSetupPromisesResolveWhenReadyComesAfterThem) {
    engine::Promise<> title = VelaWrapper::Setup();
    engine::Promise<> root = VelaWrapper::Setup();
    EXPECT_EQ(title.CurState(), engine::PromiseState::Pending);
    DeliverReady();
    EXPECT_EQ(title.CurState(), engine::PromiseState::Resolved);
    EXPECT_EQ(root.CurState(), engine::PromiseState::Resolved);
}

// Two facades would mean two ping loops and two sets of handlers. The second one is marked for
// destruction as it is added, and the first must come through with its checker untouched.
TEST_F(VelaWrapperTest, ASecondFacadeIsRefusedWithItsPingLoop) {
    NetworkCheck* first = wrapper()->networkCheck();
    ASSERT_NE(first, nullptr);
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* duplicate = other->AddComponent<VelaWrapper>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "VelaWrapper: a second facade on \"Other\" was refused"));
    EXPECT_EQ(VelaWrapper::Instance(), wrapper());
    // Destruction is only requested at this point and carried out later, so the pointer can still
    // be read. The counts further down wait until frames have run.
    EXPECT_TRUE(duplicate->destroyRequested());
    EXPECT_EQ(other->GetComponent<NetworkCheck>(), nullptr);  // none was added for it
    // A duplicate on the facade's own object leaves the facade's checker alone.
    auto* twin = wrapper()->gameObject()->AddComponent<VelaWrapper>();
    // Here the checker found on the same object belongs to the real facade, so the refusal must
    // not remove whatever checker it finds beside it.
    EXPECT_TRUE(twin->destroyRequested());
    // Cleared so that the count below covers the next two frames alone: one ping line if one loop
    // runs, two if a refused facade left its own behind.
    log.Clear();
    Frames(2);
    EXPECT_FALSE(first->destroyRequested());
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<VelaWrapper>().size(), 1u);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<NetworkCheck>().size(), 1u);
    EXPECT_EQ(log.Count("Network Check::Testing Connection"), 1u);  // one loop, not two
}

// The refused facade did not create this checker; it was already on the object. It has to go as
// well, or it would go on pinging without a facade.
TEST_F(VelaWrapperTest, AnAuthoredSecondFacadeLosesItsCheckerToo) {
    // Called for its effect: the real facade must exist before the other one wakes, or the
    // authored one would not be the second.
    wrapper();
    engine::GameObject* other = engine::GameObject::Create("Authored");
    // While the object is inactive its components do not wake, so the checker is already in place
    // when the facade wakes and looks for it.
    other->SetActive(false);
    auto* check = other->AddComponent<NetworkCheck>();
    other->AddComponent<VelaWrapper>();
    other->SetActive(true);  // wakes now, as a scene object would on load
    EXPECT_TRUE(check->destroyRequested());
}

TEST_F(VelaWrapperTest, TheNativeStandInDeliversTheReadyEventOnceAfterStartUp) {
    Corvane::Plugins::Vela::VelaNativeSdk::settings().sendReady = true;
    Corvane::Plugins::Vela::VelaNativeSdk::Reset();
    bool resolved = false;
    VelaWrapper::Setup().Done([&] { resolved = true; });
    Frames(60);
    EXPECT_TRUE(resolved);
    EXPECT_TRUE(wrapper()->IsVelaReady());
}

TEST_F(VelaWrapperTest, RewardedVideo) {
    struct Case {
        const char* what;
        // By position: the debug switch, the ready message, a service in the source, and an advert
        // ready in that service.
        bool debug, ready, service, adReady;
        bool isReady;
        // nullopt means that the video is showing and its result still to come; a value means that
        // ShowRV answered within the call.
        std::optional<bool> resolvedAtOnce;
        bool grantWithoutNetwork = false;  // the desktop build's choice
    };
    // The debug switch grants the reward even with nothing behind it. The desktop choice is
    // narrower: it grants only when there is no service at all, so a service whose advert is not
    // ready still answers false, and a ready one still plays its video.
    const Case cases[] = {
        {"debug switch, nothing ready", true, false, false, false, true, true},
        {"debug switch, ad ready", true, true, true, true, true, true},
        {"no ready event", false, false, true, true, false, false},
        {"no service", false, true, false, false, false, false},
        {"ad not ready", false, true, true, false, false, false},
        {"ad ready: pending until the closed event", false, true, true, true, true, std::nullopt},
        {"desktop, no service: granted at once", false, true, false, false, true, true, true},
        {"desktop, no service, no ready event: granted at once", false, false, false, false, true, true, true},
        {"desktop, a service whose ad is not ready decides", false, true, true, false, false, false, true},
        {"desktop, a ready service still shows its video", false, true, true, true, true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FakeRewardedAds rewarded;
        rewarded.ready = c.adReady;
        source().rewarded = c.service ? &rewarded : nullptr;
        UseFakes();
        VelaWrapper::Setup();
        if (c.ready) DeliverReady();
        VelaWrapper::SetDebugMode(c.debug);
        // A static, so each row writes it, after the SetUp that resets the facade. No row then
        // depends on the one before.
        VelaWrapper::GrantRewardedWithoutNetwork = c.grantWithoutNetwork;
        EXPECT_EQ(wrapper()->IsRVReady(), c.isReady);
        engine::Promise<bool> p = wrapper()->ShowRV();
        EXPECT_EQ(Value(p), c.resolvedAtOnce);
        // This asks whether there was an immediate answer, not whether the answer was true: a row
        // resolved with false also expects no video.
        EXPECT_EQ(rewarded.shows, c.resolvedAtOnce ? 0 : 1);
        if (!c.resolvedAtOnce) {
            Events().onRewardedAdDidClosedWithResultEvent.Invoke(true);
            EXPECT_EQ(Value(p), true);
        }
    }
}

// The first result ends the request. Anything after it finds nothing pending, warns and leaves the
// value as it was.
TEST_F(VelaWrapperTest, ARewardedResultWithNoPendingRequestWarns) {
    wrapper()->HandleRvResult(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "get rv result, promise is null!"));
    log.Clear();
    FakeRewardedAds rewarded;
    source().rewarded = &rewarded;
    UseFakes();
    SetUpReady();
    engine::Promise<bool> p = wrapper()->ShowRV();
    // A video closed without a reward resolves the promise with false, so the true that follows is
    // the result that comes too late.
    wrapper()->HandleRvResult(false);
    wrapper()->HandleRvResult(true);
    EXPECT_EQ(Value(p), false);
    // The log was cleared after the first warning, so the one counted here comes from the second
    // result; the first found its request pending.
    EXPECT_EQ(log.Count("get rv result, promise is null!"), 1u);
}

// Both Setup calls of a run subscribe: every event reaches its handler twice, in order.
TEST_F(VelaWrapperTest, TwoSetupCallsDeliverEveryEventTwice) {
    FakeBilling billing;
    FakeRewardedAds rewarded;
    source().billing = &billing;
    source().rewarded = &rewarded;
    source().locations = &locations_;
    UseFakes();
    engine::Promise<> title = VelaWrapper::Setup();
    DeliverReady();
    EXPECT_EQ(title.CurState(), engine::PromiseState::Resolved);
    engine::Promise<> root = VelaWrapper::Setup();
    EXPECT_EQ(root.CurState(), engine::PromiseState::Resolved);
    // Both Setups have been through readiness by now, the first by the message and the second at
    // once, and each has started billing.
    EXPECT_EQ(billing.log.Count("InitBilling"), 2);
    EXPECT_EQ(source().setups, 2);

    // Rewarded video: resolved by the first handler, the second finds no pending request.
    engine::Promise<bool> rv = wrapper()->ShowRV();
    Events().onRewardedAdDidClosedWithResultEvent.Invoke(true);
    EXPECT_EQ(Value(rv), true);
    EXPECT_EQ(log.Count("get rv result, promise is null!"), 1u);

    // Location closed: settles on the first run, logs "Resolved" on the second.
    engine::Promise<bool> loc = wrapper()->ShowInterstitialPreLevel();
    Events().onClosedEvent.Invoke(std::string("preLevel"), 0);
    EXPECT_EQ(Value(loc), true);
    EXPECT_EQ(log.Count("VelaEvents_onClosedEvent _showLocationPromise.CurState=Pending"), 1u);
    EXPECT_EQ(log.Count("VelaEvents_onClosedEvent _showLocationPromise.CurState=Resolved"), 1u);

    Events().onShownEvent.Invoke(std::string("preLevel"), 0);
    EXPECT_EQ(log.Count("On Location Shown: preLevel"), 2u);

    Events().onResumeEvent.Invoke(Corvane::Plugins::Vela::AppLifeCycleResumeState::ALCRS_RESUME);
    EXPECT_EQ(source().appIsReady, 2);

    // Billing: each initialisation result raises OnBillingReady twice.
    std::vector<bool> ready;
    VelaWrapper::OnBillingReady.AddListener([&](bool b) { ready.push_back(b); });
    // Two handlers each raise OnBillingReady once, so one result reaches this listener as {true,
    // true}. Listeners of that event must accept repeats.
    Events().onBillingInit.Invoke(Corvane::BillerErrors::NO_ERROR);
    EXPECT_EQ(ready, (std::vector<bool>{true, true}));
    EXPECT_TRUE(wrapper()->IsBillingReady());
    // Billing readiness is not final: a later result with an error takes it back.
    Events().onBillingInit.Invoke(Corvane::BillerErrors::PAYMENT_DECLINED);
    EXPECT_FALSE(wrapper()->IsBillingReady());

    // A purchase event settles the request once; the second run ignores it.
    SetOnline(true);
    engine::Promise<PurchaseResult> buy = wrapper()->PurchaseItem("noads");
    int settled = 0;
    buy.Done([&](const PurchaseResult&) { ++settled; });
    Corvane::InAppPurchasableItem item;
    item.id = "noads";
    Events().onBillingPurchased.Invoke(Corvane::PurchaseIAPResult(
        item, Corvane::PurchaseIAPResultCode::Success, Corvane::BillerErrors::NO_ERROR));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(Value(buy), PurchaseResult("noads", true));

    // An exception in a promise handler is logged by each subscribed handler.
    engine::Promise<bool> p;
    // This promise has nothing to do with the facade. An exception in its handler does not leave
    // Resolve but goes to the shared unhandled-exception event, where both Setups have subscribed,
    // hence two lines.
    p.Done([](bool) { throw std::runtime_error("handler failed"); });
    p.Resolve(true);
    EXPECT_EQ(log.Count("handler failed"), 2u);
}

TEST_F(VelaWrapperTest, PurchaseOfflineShowsTheOverlayAndFails) {
    VelaWrapper::Setup();
    engine::Promise<PurchaseResult> first = wrapper()->PurchaseItem("noads");
    // Offline, the purchase is refused within the call: the promise is already resolved with
    // failure, and the overlay exists without a frame having run.
    EXPECT_EQ(Value(first), PurchaseResult("noads", false));
    EXPECT_EQ(OverlayCount(), 1);
    wrapper()->PurchaseItem("noads");
    EXPECT_EQ(OverlayCount(), 2);  // every offline attempt makes another overlay
}

TEST_F(VelaWrapperTest, PurchaseOnline) {
    struct Case {
        const char* what;
        bool billing;
        // nullopt means that no purchase event is sent, so the row sees what PurchaseItem alone
        // leaves behind.
        std::optional<Corvane::PurchaseIAPResultCode> event;
        std::optional<PurchaseResult> result;
    };
    using Code = Corvane::PurchaseIAPResultCode;
    const Case cases[] = {
        {"no billing", false, std::nullopt, PurchaseResult("noads", false)},
        {"billing, no answer yet", true, std::nullopt, std::nullopt},
        {"billing, success", true, Code::Success, PurchaseResult("noads", true)},
        {"billing, cancelled", true, Code::Cancelled, PurchaseResult("noads", false)},
        {"billing, failed", true, Code::Failed, PurchaseResult("noads", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FakeBilling billing;
        source().billing = c.billing ? &billing : nullptr;
        UseFakes();
        VelaWrapper::Setup();
        SetOnline(true);
        engine::Promise<PurchaseResult> p = wrapper()->PurchaseItem("noads");
        if (c.billing) {
            // The request reaches the billing service during the call, before any answer exists.
            EXPECT_EQ(billing.log.Count("PurchaseItem:noads"), 1);
        }
        if (c.event) {
            Corvane::InAppPurchasableItem item;
            item.id = "noads";
            // The same UNKNOWN error goes with all three codes, and Success still gives a
            // successful result: the outcome follows the result code and not the error.
            Events().onBillingPurchased.Invoke(
                Corvane::PurchaseIAPResult(item, *c.event, Corvane::BillerErrors::UNKNOWN));
        }
        EXPECT_EQ(Value(p), c.result);
        EXPECT_EQ(OverlayCount(), 0);
    }
}

TEST_F(VelaWrapperTest, RestoreOnlineAndOffline) {
    struct Case {
        const char* what;
        // The last of these is the argument of RequestRestorePurchases, which decides whether a
        // request made offline may put up the no-connection overlay.
        bool online, billing, raise;
        std::optional<bool> restoredEvent;
        // A restore concerns no single product, so its result carries no id, only success or
        // failure.
        std::optional<PurchaseResult> result;
        int overlays;
        std::vector<const char*> lines;
    };
    // The offline rows have a billing service, so their failure comes from the connection alone.
    // They differ in the raise flag, which gives 0 overlays or 1; online with the same flag set
    // there is none.
    const Case cases[] = {
        {"offline, quiet",
         false,
         true,
         false,
         std::nullopt,
         PurchaseResult(std::nullopt, false),
         0,
         {}},
        {"offline, with the overlay",
         false,
         true,
         true,
         std::nullopt,
         PurchaseResult(std::nullopt, false),
         1,
         {}},
        {"online, no billing",
         true,
         false,
         true,
         std::nullopt,
         PurchaseResult(std::nullopt, false),
         0,
         {"Vela Wrapper::Requesting Restore Purchase", "Vela Wrapper::Billing Services::Null"}},
        {"online, billing pending",
         true,
         true,
         true,
         std::nullopt,
         std::nullopt,
         0,
         {"Vela Wrapper::Requesting Restore Purchase", "Vela Wrapper::Restoring Purchases"}},
        {"online, restored", true, true, true, true, PurchaseResult(std::nullopt, true), 0, {}},
        {"online, not restored",
         true,
         true,
         true,
         false,
         PurchaseResult(std::nullopt, false),
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FakeBilling billing;
        source().billing = c.billing ? &billing : nullptr;
        UseFakes();
        VelaWrapper::Setup();
        SetOnline(c.online);
        engine::Promise<PurchaseResult> p = wrapper()->RequestRestorePurchases(c.raise);
        if (c.restoredEvent) Events().onBillingPurchaseRestored.Invoke(*c.restoredEvent);
        EXPECT_EQ(Value(p), c.result);
        EXPECT_EQ(OverlayCount(), c.overlays);
        for (const char* line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
        // Offline, the request ends before it reaches its first log line.
        if (!c.online) {
            EXPECT_FALSE(log.Contains("Vela Wrapper::Requesting Restore Purchase"));
        }
    }
}

// Purchases and restores share one pending request. A restore started during a purchase takes its
// place, so the purchase promise is never settled by what follows.
TEST_F(VelaWrapperTest, ForceRestoreSettlesAPendingRestoreAndARestoreTakesOverAPendingPurchase) {
    FakeBilling billing;
    source().billing = &billing;
    UseFakes();
    VelaWrapper::Setup();
    SetOnline(true);
    engine::Promise<PurchaseResult> buy = wrapper()->PurchaseItem("noads");
    engine::Promise<PurchaseResult> restore = wrapper()->RequestRestorePurchases(false);
    // Ends the current request as a success without any event from billing.
    wrapper()->ForceRestore();
    EXPECT_EQ(Value(restore), PurchaseResult(std::nullopt, true));
    EXPECT_EQ(Value(buy), std::nullopt);
    wrapper()->ForceRestore();  // nothing pending: ignored
}

TEST_F(VelaWrapperTest, DebugModeTogglesBannersOnlyOnceTheSdkIsReady) {
    FakeBanners banners;
    source().banners = &banners;
    UseFakes();
    VelaWrapper::Setup();
    VelaWrapper::SetDebugMode(true);
    EXPECT_TRUE(VelaWrapper::DebugDisableAd);
    // Before readiness the flag is stored but the banner service is not called.
    EXPECT_TRUE(banners.log.calls.empty());
    DeliverReady();
    VelaWrapper::SetDebugMode(true);
    VelaWrapper::SetDebugMode(false);
    // The ready message does not make up for the earlier switch: Hide comes from the second
    // SetDebugMode(true) and Show from the false. The second true counts although the flag was
    // already set.
    EXPECT_EQ(banners.log.calls, (std::vector<std::string>{"Hide", "Show"}));
    // The argument runs the other way from SetDebugMode: here false hides the banners and true
    // shows them.
    wrapper()->ToggleBanners(false);
    wrapper()->ToggleBanners(true);
    EXPECT_EQ(banners.log.calls, (std::vector<std::string>{"Hide", "Show", "Hide", "Show"}));
}

TEST_F(VelaWrapperTest, InterstitialVisibility) {
    source().locations = &locations_;
    UseFakes();
    locations_.viewVisible = true;
    VelaWrapper::Setup();
    // The fake already reports a visible view, so this false comes from the missing ready message.
    EXPECT_FALSE(wrapper()->IsInterstitialVisible());
    DeliverReady();
    EXPECT_TRUE(wrapper()->IsInterstitialVisible());
}

TEST_F(VelaWrapperTest, OnADesktopPlatformTheSdkManagerIsRefusedAndEverythingFailsSoftly) {
    // Both managers are cleared before the platform changes, so the next access has to create them
    // anew and meet the refusal.
    Corvane::Plugins::Vela::VelaMgr::ResetForTests();
    Corvane::SdkManager::ResetForTests();
    engine::Application::platform = engine::RuntimePlatform::LinuxPlayer;
    VelaWrapper::Setup();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Platform not supported for VelaMgr."));
    EXPECT_EQ(wrapper()->GetLocalizedPriceString("noads"), "Unavailable");
    // A pending promise would turn into true here and fail, so this asks for a promise already
    // resolved with false.
    EXPECT_FALSE(Value(wrapper()->ShowInterstitialPreLevel()).value_or(true));
    // Every access asks again and is refused again; the log says so once per run.
    for (int i = 0; i < 5; ++i) {
        wrapper()->IsPurchased("noads");
        VelaWrapper::AppIsReady();
    }
    EXPECT_EQ(log.Count("Platform not supported for VelaMgr."), 1u);
    // The platform goes back first and VelaMgr is cleared after it, so the refusal is not carried
    // into later tests; the fixture's own SetUp and TearDown make no such call.
    engine::Application::platform = engine::RuntimePlatform::Android;
    Corvane::Plugins::Vela::VelaMgr::ResetForTests();
}

}  // namespace
}  // namespace servicestest
