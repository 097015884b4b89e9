// VelaEventSystem: native messages turned into events — locations, music pauses, rewarded results,
// purchases, sales, consent, cross-device store, permissions, engagement, life cycle — and what
// malformed arguments from the native side end in.
#include "sdk/events/vela_event_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "tests/sdk/events/event_system_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using engine::LogLevel;
using testing::EventSystemTest;

// Just the fixed start of the error line; the text after it varies with the argument, so tests
// search for this part.
constexpr const char* kConvertError = "Didn't manage to convert from json string ";

// One raised location event in comparable form. The defaulted equality lets a whole list be
// checked at once, including order and count.
struct LocationEvent {
    std::string event;
    NullableString location;
    int64_t attributes;
    bool operator==(const LocationEvent&) const = default;
};

class LocationMessagesTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        // Builds one listener per event, each tagged with a short name, so that the four events go
        // into a single list in the order they were raised. The name is kept as a bare pointer,
        // which is fine for string literals because they live for the whole program.
        auto record = [this](const char* name) {
            return [this, name](const NullableString& location, int64_t attributes) {
                heard.push_back({name, location, attributes});
            };
        };
        events->onLocationLoadedEvent.AddListener(record("loaded"));
        events->onShownEvent.AddListener(record("shown"));
        events->onShownFailedEvent.AddListener(record("shownFailed"));
        events->onClosedEvent.AddListener(record("closed"));
        events->pauseGameMusicEvent.AddListener([this](bool pause) { music.push_back(pause); });
    }
    std::vector<LocationEvent> heard;
    std::vector<bool> music;
};

TEST_F(LocationMessagesTest, PayloadsBecomeLocationAndAttributes) {
    // An empty heard list means that the message raises no location event at all. The argument is
    // a std::string because one row builds its text at run time.
    struct Case {
        const char* message;
        std::string argument;
        std::vector<LocationEvent> heard;
        bool blockedAfter;
        bool convertError;
    };
    // A missing location becomes "ErrorLocation", but one that is present and not text becomes
    // none. Broken JSON, or JSON that is not an object, acts like {} and adds an error line. The
    // row of 100000 braces requires very deep nesting to end as an ordinary parse error. The limit
    // for attributes is 9223372036854775807, the largest signed 64-bit value; 18446744073709551615
    // is beyond it and drops the message.
    const std::vector<Case> cases = {
        {"OnShown", "{}", {{"shown", "ErrorLocation", 0}}, true, false},
        {"OnShown",
         R"({"location": "preLevel", "attributes": 3})",
         {{"shown", "preLevel", 3}},
         true,
         false},
        {"OnLocationLoaded",
         R"({"location": "sessionStart"})",
         {{"loaded", "sessionStart", 0}},
         false,
         false},
        {"OnLocationLoaded",
         R"({"location": 5, "attributes": 1})",
         {{"loaded", std::nullopt, 1}},
         false,
         false},
        {"OnLocationLoaded", R"({"location": null})", {{"loaded", std::nullopt, 0}}, false, false},
        {"OnShownFailed",
         R"({"location": "postLevel", "attributes": 2})",
         {{"shownFailed", "postLevel", 2}},
         false,
         false},
        {"OnClosed",
         R"({"location": "postLevel", "attributes": -1})",
         {{"closed", "postLevel", -1}},
         false,
         false},
        {"OnShown", "not json", {{"shown", "ErrorLocation", 0}}, true, true},
        {"OnShown", R"(["location", "x"])", {{"shown", "ErrorLocation", 0}}, true, true},
        {"OnShown", "", {{"shown", "ErrorLocation", 0}}, true, true},
        {"OnLocationLoaded",
         std::string(100000, '{'),
         {{"loaded", "ErrorLocation", 0}},
         false,
         true},
        // An attributes value that is not a 64-bit integer drops the whole message.
        {"OnShown", R"({"location": "x", "attributes": 2.5})", {}, false, false},
        {"OnShown", R"({"location": "x", "attributes": "2"})", {}, false, false},
        {"OnShown", R"({"location": "x", "attributes": true})", {}, false, false},
        {"OnShown", R"({"location": "x", "attributes": 18446744073709551615})", {}, false, false},
        {"OnShown",
         R"({"location": "x", "attributes": 9223372036854775807})",
         {{"shown", "x", 9223372036854775807LL}},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.argument.substr(0, 60));
        heard.clear();
        log.Clear();
        Send("OnClosed", "{}");  // start unblocked
        // The OnClosed just sent is recorded as well, so the list is emptied a second time before
        // the message under test.
        heard.clear();
        // Send reports that a handler was found, not that the message was accepted, so it is true
        // even for rows whose message is dropped.
        EXPECT_TRUE(Send(c.message, c.argument));
        EXPECT_EQ(heard, c.heard);
        // A dropped OnShown must not block either: the row with attributes 2.5 expects no event
        // and no block, so both depend on the same parsing.
        EXPECT_EQ(events->touchesBlocked(), c.blockedAfter);
        EXPECT_EQ(log.Contains(LogLevel::Error, kConvertError), c.convertError);
    }
}

TEST_F(LocationMessagesTest, DebugLinesOnlyInDebugMode) {
    Send("OnShown", R"({"location": "a"})");
    Send("OnLocMgrConfigurationLoaded");
    // Both messages sent so far ran with debug mode off, so a single search covers them.
    EXPECT_FALSE(log.Contains("HostLocationMgrDelegate"));
    VelaMgr::Instance()->SetDebugMode(true);
    Send("OnShown", R"({"location": "a"})");
    Send("OnLocationFailed", R"({"location": "a"})");
    Send("OnLocMgrConfigurationLoaded");
    // The debug line repeats the argument exactly as received, including its spaces, and not a
    // reformatted version of the JSON.
    EXPECT_TRUE(
        log.Contains(R"(VelaEventSystem : HostLocationMgrDelegate::OnShown {"location": "a"})"));
    EXPECT_TRUE(log.Contains(
        R"(VelaEventSystem : HostLocationMgrDelegate::OnLocationFailed {"location": "a"})"));
    EXPECT_TRUE(log.Contains("VelaEventSystem : HostLocationMgrDelegate::OnConfigurationLoaded "));
}

TEST_F(EventSystemTest, LocationFailedCarriesTheErrorText) {
    std::vector<std::pair<NullableString, NullableString>> heard;
    events->onLocationFailedEvent.AddListener(
        [&](const NullableString& l, const NullableString& e) { heard.emplace_back(l, e); });
    Send("OnLocationFailed", R"({"location": "preLevel", "velaError": "no fill"})");
    Send("OnLocationFailed", "garbage");
    Send("OnLocationFailed", R"({"location": 1, "velaError": {}})");
    // A fatal check, because the next lines index three entries.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], std::make_pair(NullableString("preLevel"), NullableString("no fill")));
    // Unreadable JSON gives empty texts here, not the "ErrorLocation" that other location messages
    // use. Values of the wrong type give none, as the third entry shows.
    EXPECT_EQ(heard[1], std::make_pair(NullableString(""), NullableString("")));
    EXPECT_EQ(heard[2], std::make_pair(NullableString(), NullableString()));
    // A failure neither blocks nor pauses.
    EXPECT_FALSE(events->touchesBlocked());
}

// --- music pause --------------------------------------------------------------------------------

TEST_F(LocationMessagesTest, MusicResumesOnlyWhenTheLastPauseIsReleased) {
    // With a caller set, the step notifies the event system directly and uses attributes and
    // pause. With caller null it sends message and argument, and the first three fields are not
    // read.
    struct Step {
        const char* caller;  // nullptr: a message
        int64_t attributes;
        bool pause;
        const char* message;
        const char* argument;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> music;
    };
    // Attributes count for music when they contain the bit 2, so 2 and 3 do and 0 and 1 do not. A
    // release raises false just when no other caller still holds a pause. In the third case the
    // splash raises true, locMgr raises true, the failed show releases locMgr silently, and
    // removing the splash raises false: true, true, false.
    const std::vector<Case> cases = {
        {"location pause released on close",
         {{"locMgr", 2, true, nullptr, nullptr},
          {nullptr, 0, false, "OnClosed", R"({"attributes": 2})"}},
         {true, false}},
        {"splash still holds a pause",
         {{nullptr, 0, false, "OnSplashAdded", ""},
          {"locMgr", 2, true, nullptr, nullptr},
          {nullptr, 0, false, "OnClosed", R"({"attributes": 2})"}},
         {true, true}},
        {"splash released last resumes",
         {{nullptr, 0, false, "OnSplashAdded", ""},
          {"locMgr", 2, true, nullptr, nullptr},
          {nullptr, 0, false, "OnShownFailed", R"({"attributes": 2})"},
          {nullptr, 0, false, "OnSplashRemoved", ""}},
         {true, true, false}},
        {"a pause without the music bit is recorded but silent",
         {{"rewardedAds", 0, true, nullptr, nullptr},
          {"locMgr", 2, true, nullptr, nullptr},
          {"locMgr", 2, false, nullptr, nullptr}},
         {true}},
        {"attributes with both bits count",
         {{"locMgr", 3, true, nullptr, nullptr},
          {"locMgr", 1, false, nullptr, nullptr},
          {"locMgr", 3, false, nullptr, nullptr}},
         {true, false}},
        {"close without the music bit raises nothing",
         {{"locMgr", 2, true, nullptr, nullptr},
          {nullptr, 0, false, "OnClosed", R"({"attributes": 1})"}},
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh event system per case: the pause map only grows.
        VelaEventSystem::ResetForTests();
        // Resetting ends the old instance together with its listeners, so the pointer is fetched
        // again and the music listener added again. Without this, a pause left by one case would
        // keep the next from resuming.
        engine::EngineRuntime::ResetForTests();
        events = VelaEventSystem::Instance();
        music.clear();
        events->pauseGameMusicEvent.AddListener([this](bool pause) { music.push_back(pause); });
        for (const Step& s : c.steps) {
            if (s.caller)
                events->PauseGameMusicEventNotification(s.attributes, s.pause, s.caller);
            else
                Send(s.message, s.argument);
        }
        EXPECT_EQ(music, c.music);
    }
}

TEST_F(EventSystemTest, MusicPauseMapIsLoggedInDebugMode) {
    VelaMgr::Instance()->SetDebugMode(true);
    events->PauseGameMusicEventNotification(2, true, "locMgr");
    // A release by a caller that had not paused before still gets its own entry, which is logged
    // as False.
    events->PauseGameMusicEventNotification(2, false, "splash");
    EXPECT_TRUE(log.Contains("Current music pause dictionary entry :: locMgr, True"));
    EXPECT_TRUE(log.Contains("Current music pause dictionary entry :: splash, False"));
}

// --- rewarded ads -------------------------------------------------------------------------------

class RewardedTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        events->onRewardedAdDidClosedWithResultEvent.AddListener(
            [this](bool rewarded) { results.push_back(rewarded); });
    }
    // True when no rewarded ad is in progress, meaning that all four flags are down. The event
    // system must return to this state after each complete result.
    bool Idle() const {
        return !events->rwClosed && !events->rwGotResult && !events->rewardedResult &&
               !events->rwDidShow;
    }
    std::vector<bool> results;
};

TEST_F(RewardedTest, ShowResultAndCloseAssembleOneResultInAnyOrder) {
    // Each inner list holds all results seen so far after the message at the same index, not just
    // the new ones, so a result that comes too early fails at the exact step.
    struct Case {
        std::vector<const char*> messages;
        std::vector<std::vector<bool>> resultsAfterEach;
    };
    // A result is raised once both the close and the reward decision have arrived, whichever is
    // first. In the last case the reward of the first show is forgotten at the second show, so the
    // outcome is the later false.
    const std::vector<Case> cases = {
        {{"OnRewardedAdWillShow", "OnRewardedAdShouldReward", "OnRewardedAdDidClose"},
         {{}, {}, {true}}},
        {{"OnRewardedAdWillShow", "OnRewardedAdDidClose", "OnRewardedAdShouldNotReward"},
         {{}, {}, {false}}},
        {{"OnRewardedAdWillShow", "OnRewardedAdDidClose", "OnRewardedAdShouldReward"},
         {{}, {}, {true}}},
        {{"OnRewardedAdWillShow", "OnRewardedAdShouldNotReward", "OnRewardedAdDidClose"},
         {{}, {}, {false}}},
        // A second show restarts the assembly.
        {{"OnRewardedAdWillShow", "OnRewardedAdShouldReward", "OnRewardedAdWillShow",
          "OnRewardedAdDidClose", "OnRewardedAdShouldNotReward"},
         {{}, {}, {}, {}, {false}}},
    };
    for (const Case& c : cases) {
        results.clear();
        for (size_t i = 0; i < c.messages.size(); ++i) {
            SCOPED_TRACE(std::string(c.messages[i]) + " #" + std::to_string(i));
            Send(c.messages[i]);
            EXPECT_EQ(results, c.resultsAfterEach[i]);
        }
        // The cases share one event system, so the flags have to be down again before the next
        // sequence starts.
        EXPECT_TRUE(Idle());
    }
}

TEST_F(RewardedTest, IncompleteSequencesSayWhatIsMissing) {
    Send("OnRewardedAdWillShow");
    Send("OnRewardedAdShouldReward");
    EXPECT_TRUE(
        log.Contains("VelaEventSystem::OnRewardedAdDidCloseWithResult did not get close yet."));
    // The second show discards the reward received above. That is why the close after it reports a
    // missing result instead of completing.
    Send("OnRewardedAdWillShow");
    Send("OnRewardedAdDidClose");
    EXPECT_TRUE(
        log.Contains("VelaEventSystem::OnRewardedAdDidCloseWithResult did not get result yet."));
    EXPECT_TRUE(results.empty());
    Send("OnRewardedAdShouldReward");
    EXPECT_TRUE(
        log.Contains("VelaEventSystem::OnRewardedAdDidCloseWithResult got result and close."));
    EXPECT_TRUE(
        log.Contains("VelaEventSystem::OnRewardedAdDidCloseWithResult sent "
                     "onRewardedAdDidClosedWithResultEvent"));
    // One result comes out of two shows, because the first was restarted before its close arrived.
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(EventSystemTest, RewardedFlagsResetWithoutASubscriber) {
    Send("OnRewardedAdWillShow");
    Send("OnRewardedAdShouldReward");
    Send("OnRewardedAdDidClose");
    // The line about sending appears just when somebody is subscribed, but the flags must be
    // cleared either way, or the next ad would start with old values.
    EXPECT_FALSE(log.Contains("sent onRewardedAdDidClosedWithResultEvent"));
    EXPECT_FALSE(events->rwDidShow || events->rwClosed || events->rwGotResult ||
                 events->rewardedResult);
}

TEST_F(RewardedTest, CloseReleasesTheRewardedMusicPause) {
    std::vector<bool> music;
    events->pauseGameMusicEvent.AddListener([&](bool p) { music.push_back(p); });
    events->PauseGameMusicEventNotification(2, true, "rewardedAds");
    Send("OnRewardedAdWillShow");
    Send("OnRewardedAdDidClose");
    // The pause is released by the close alone, although no reward decision has arrived yet. The
    // pause is held under the caller name "rewardedAds", so the release has to use the same name.
    EXPECT_EQ(music, (std::vector<bool>{true, false}));
}

TEST_F(RewardedTest, MissingCloseIsCompletedSevenFramesAfterComingBack) {
    struct Case {
        const char* name;
        std::vector<const char*> before;
        bool paused;
        std::vector<bool> after;
    };
    // The missing parts are filled in from what is known: a reward received before the return
    // gives true, and no reward gives false. Nothing is raised when the app goes to the background
    // or when no ad was shown.
    const std::vector<Case> cases = {
        {"nothing after the show", {"OnRewardedAdWillShow"}, false, {false}},
        {"reward without close",
         {"OnRewardedAdWillShow", "OnRewardedAdShouldReward"},
         false,
         {true}},
        {"close without result", {"OnRewardedAdWillShow", "OnRewardedAdDidClose"}, false, {false}},
        {"going to the background does nothing", {"OnRewardedAdWillShow"}, true, {}},
        {"no ad shown", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        for (const char* m : c.before) Send(m);
        // The argument is the paused state, so false means that the app has come back and true
        // that it is leaving.
        events->HandleAdColonyMissingDidCloseEventWhenComingFromBackgroud(c.paused);
        // Six frames leave a late native close time to arrive, and the seventh completes the
        // result in its place.
        Frames(6);
        EXPECT_TRUE(results.empty());
        Frames(1);
        EXPECT_EQ(results, c.after);
        // The extra frames make sure that the completion happens once and is not repeated.
        Frames(3);
        EXPECT_EQ(results, c.after);
        // Leave no ad in progress for the next case.
        events->rwDidShow = events->rwClosed = events->rwGotResult = events->rewardedResult = false;
    }
}

// --- resume -------------------------------------------------------------------------------------

TEST_F(EventSystemTest, ResumeIsRaisedAtTheEndOfTheFrame) {
    std::vector<AppLifeCycleResumeState> heard;
    auto token =
        events->onResumeEvent.AddListener([&](AppLifeCycleResumeState s) { heard.push_back(s); });
    // The log line is written at once, while the event waits for the end of the frame, which is
    // why heard is still empty right after the call.
    events->OnResumeEvent(AppLifeCycleResumeState::ALCRS_NEW_SESSION);
    EXPECT_TRUE(log.Contains("VelaEventSystem: OnResumeEvent - ALCRS_NEW_SESSION"));
    EXPECT_TRUE(heard.empty());
    Frames(1);
    EXPECT_EQ(heard,
              std::vector<AppLifeCycleResumeState>{AppLifeCycleResumeState::ALCRS_NEW_SESSION});

    // A subscriber gone by the end of the frame hears nothing.
    events->OnResumeEvent(AppLifeCycleResumeState::ALCRS_RESUME);
    // Removing the listener between the call and the end of the frame shows that subscribers are
    // looked up when the event is raised, not when it is requested.
    events->onResumeEvent.RemoveListener(token);
    Frames(1);
    EXPECT_EQ(heard.size(), 1u);
}

// --- life cycle ---------------------------------------------------------------------------------

TEST_F(EventSystemTest, PlatformLifeCycleMessagesLogTheirNativeCall) {
    // For these messages the logged name is the message name itself, so one loop can check them
    // all.
    const char* logged[] = {"didFinishLaunchingWithOptions", "applicationWillEnterForeground",
                            "applicationDidFinishLaunching", "willFinishLaunchingWithOptions",
                            "applicationDidEnterBackground", "applicationDidBecomeActive",
                            "applicationWillResignActive",   "OnNativeAndroidStart",
                            "OnNativeAndroidStop",           "OnNativeAndroidResume",
                            "OnNativeAndroidBackPressed"};
    for (const char* message : logged) {
        log.Clear();
        EXPECT_TRUE(Send(message)) << message;
        EXPECT_TRUE(log.Contains(std::string("NATIVE CALL ") + message)) << message;
    }
    // Without the SDK's life-cycle manager the pause and resume steps are skipped.
    std::vector<AppLifeCycleResumeState> resumes;
    events->onResumeEvent.AddListener([&](AppLifeCycleResumeState s) { resumes.push_back(s); });
    // The handlers exist and are found, so Send is true, but no resume event or state line may
    // follow.
    for (const char* message : {"onPaused", "onResumed", "onStop", "onStart"})
        EXPECT_TRUE(Send(message));
    EXPECT_TRUE(resumes.empty());
    EXPECT_FALSE(log.Contains("velaService resume with state:"));
}

TEST_F(EventSystemTest, AndroidDestroyEndsTheInstance) {
    Send("OnNativeAndroidDestroy");
    EXPECT_TRUE(log.Contains("NATIVE CALL OnNativeAndroidDestroy"));
    // Elsewhere Instance creates an event system on demand; after the destroy message it must
    // return null and not start a new one.
    EXPECT_EQ(VelaEventSystem::Instance(), nullptr);
    EXPECT_EQ(VelaEventSystem::LiveInstance(), nullptr);
}

TEST_F(EventSystemTest, SimpleMessagesRaiseTheirEvents) {
    // Each row pairs a message with one event that it must raise. OnConfigurationReady is listed
    // twice because it raises two events.
    struct Case {
        const char* message;
        engine::AtomicEvent<>* event;
    };
    const std::vector<Case> cases = {
        {"OnVelaReady", &events->onVelaReady},
        {"OnConfigurationReady", &events->onConfigurationReady},
        {"OnConfigurationReady", &events->OnGLDReady},
        {"OnConfigurationLoaded", &events->onConfigurationLoaded},
        {"OnLocMgrConfigurationLoaded", &events->onConfigurationLoadedEvent},
        {"onBannerShown", &events->onBannerShownEvent},
        {"onBannerFailed", &events->onBannerFailedEvent},
        {"onBannerConfigurationUpdate", &events->onBannerConfigurationUpdateEvent},
        {"onBannerWillDisplay", &events->onBannerWillDisplayEvent},
        {"onBannerClose", &events->onBannerCloseEvent},
        {"onBannerHidden", &events->onBannerHiddenEvent},
        {"OnRewardedAdIsReady", &events->onRewardedAdIsReadyEvent},
        {"OnRewardedAdIsNotReady", &events->onRewardedAdIsNotReadyEvent},
        {"OnRewardedAdWillShow", &events->onRewardedAdWillShowEvent},
        {"OnSplashAdded", &events->onSplashAdded},
        {"OnSplashRemoved", &events->onSplashRemoved},
        {"onStartAnimationEnded", &events->onStartAnimationEndedEvent},
        {"CallSocialSignOutEvent", &events->onSocialSignOut},
    };
    for (const Case& c : cases) {
        int heard = 0;
        // The listener is added and removed within its row, so a count of exactly 1 belongs to
        // this message. An event raised twice would fail here.
        auto token = c.event->AddListener([&] { ++heard; });
        EXPECT_TRUE(Send(c.message)) << c.message;
        EXPECT_EQ(heard, 1) << c.message;
        c.event->RemoveListener(token);
    }
    EXPECT_TRUE(log.Contains("VelaEventSystem: Banners failed !!"));
    // An unknown message is ignored without an error.
    log.Clear();
    // Send is false when no handler has that name, so the caller can tell an unknown message from
    // one that was handled.
    EXPECT_FALSE(Send("NoSuchHandler", "{}"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "NoSuchHandler"));
}

TEST_F(EventSystemTest, SameProcessNotificationsRaiseTheirEvents) {
    std::vector<std::string> heard;
    events->onSocialAuthenticate.AddListener(
        [&](bool ok) { heard.push_back(ok ? "auth ok" : "auth failed"); });
    events->onBillingInit.AddListener(
        [&](BillerErrors e) { heard.push_back("init " + std::to_string(int(e))); });
    events->onBillingPurchased.AddListener([&](const PurchaseIAPResult& r) {
        heard.push_back("purchased " + std::to_string(int(r.result)));
    });
    events->onBillingPurchaseRestored.AddListener(
        [&](bool ok) { heard.push_back(ok ? "restored" : "not restored"); });
    // These calls go straight to the instance with typed values, so no JSON parsing or frame is
    // involved, and the events are heard in the order of the calls.
    events->NotifyOnSocialAuthenticate(true);
    events->NotifyOnBillingInit(BillerErrors::PAYMENT_DECLINED);
    events->NotifyOnBillingPurchased(
        PurchaseIAPResult({}, PurchaseIAPResultCode::Cancelled, BillerErrors::NO_ERROR));
    events->NotifyOnBillingPurchaseRestored(false);
    // The error code is recorded as its number, and PAYMENT_DECLINED is 3, hence "init 3".
    // Changing the order of the enum would show up here.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "auth ok", "init 3",
                         "purchased " + std::to_string(int(PurchaseIAPResultCode::Cancelled)),
                         "not restored"}));
    EXPECT_EQ(events->Name(), "VelaEventSystem");
}

// --- purchases and sales ------------------------------------------------------------------------

TEST_F(EventSystemTest, PurchasesAreStoreOrVirtualCurrencyByTheirShape) {
    std::vector<std::string> heard;
    events->onStorePurchase.AddListener(
        [&](const std::string& id) { heard.push_back("store " + id); });
    events->onVCPurchase.AddListener(
        [&](const std::string& item, int amount, const std::string& currency) {
            heard.push_back("vc " + item + " " + std::to_string(amount) + " " + currency);
        });
    struct Case {
        std::string argument;
        std::vector<std::string> heard;
        bool internalError;
    };
    // A text productId makes a store purchase; itemId, currencyId and amount together make a
    // virtual-currency one. The amount must be text holding a whole number: " -3 " gives -3 and
    // "+7" gives 7, while two signs, a fraction, a JSON number or 99999999999, which does not fit
    // in 32 bits, are refused silently. An error line appears just when the text is not a JSON
    // object.
    const std::vector<Case> cases = {
        {R"({"productId": "noads"})", {"store noads"}, false},
        {R"({"productId": 7})", {}, false},
        {R"({"sku": "noads"})", {}, false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "25"})",
         {"vc hint 25 coins"},
         false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": " -3 "})",
         {"vc hint -3 coins"},
         false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "+7"})",
         {"vc hint 7 coins"},
         false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "+-3"})", {}, false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "--3"})", {}, false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": 25})", {}, false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "2.5"})", {}, false},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "99999999999"})", {}, false},
        {R"({"itemId": "hint", "amount": "1"})", {}, false},
        {"{}", {}, false},
        {"[1, 2]", {}, true},
        {"", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        heard.clear();
        log.Clear();
        Send("OnPurchase", c.argument);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(
            log.Contains(LogLevel::Error,
                         "OnPurchase:: internal error: failed to parse action - " + c.argument),
            c.internalError);
    }
}

TEST_F(EventSystemTest, SaleReadinessAnswersTrueFalseOrNone) {
    constexpr const char* kStoreLine =
        "VelaEventSystem:: OnIsReadyForSale, could not parse productId for store sale.";
    constexpr const char* kVcLine =
        "VelaEventSystem:: OnIsReadyForSale, could not parse itemId, amount or currencyId for vc "
        "sale.";
    // Records each question that reaches a handler and is not cleared between rows, so the final
    // check covers the whole table.
    std::vector<std::string> asked;
    events->onIsReadyForStoreSale.AddListener([&](const std::string& id) {
        asked.push_back("store " + id);
        return id == "noads";
    });
    // The token is kept because the end of the test removes this handler to see what is answered
    // without it.
    auto vcToken = events->onIsReadyForVCSale.AddListener(
        [&](const std::string& item, int amount, const std::string& currency) {
            asked.push_back("vc " + item + " " + std::to_string(amount) + " " + currency);
            return amount <= 10;
        });
    struct Case {
        std::string argument;
        NullableString answer;
        const char* parseLine;  // nullptr: parsed
    };
    // The answer is the word True or False as JSON text, not a JSON boolean. The handlers accept
    // the product "noads" and amounts up to 10, so 5 gives True and 50 gives False. A request that
    // cannot be parsed gives none, which differs from a refusal.
    const std::vector<Case> cases = {
        {R"({"productId": "noads"})", R"({"result":"True"})", nullptr},
        {R"({"productId": "gems"})", R"({"result":"False"})", nullptr},
        {R"({"productId": 3})", std::nullopt, kStoreLine},
        {R"({"sku": "noads"})", std::nullopt, kStoreLine},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "5"})", R"({"result":"True"})",
         nullptr},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "50"})", R"({"result":"False"})",
         nullptr},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": "5.5"})", std::nullopt, kVcLine},
        {R"({"itemId": "hint", "currencyId": "coins", "amount": 5})", std::nullopt, kVcLine},
        {R"({"itemId": "hint", "amount": "5"})", std::nullopt, kVcLine},
        {"not json", std::nullopt, kVcLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        log.Clear();
        EXPECT_EQ(Query("OnIsReadyForSale", c.argument), c.answer);
        if (c.parseLine) {
            EXPECT_TRUE(log.Contains(c.parseLine));
            EXPECT_TRUE(log.Contains(
                "OnIsReadyForSale:: internal error: failed to parse action - " + c.argument));
        }
    }
    // Eleven requests were made but just four questions were asked, so a request that fails to
    // parse does not reach the game's handlers.
    EXPECT_EQ(asked, (std::vector<std::string>{"store noads", "store gems", "vc hint 5 coins",
                                               "vc hint 50 coins"}));

    // No virtual-currency handler: a vc sale is not ready.
    events->onIsReadyForVCSale.RemoveListener(vcToken);
    // The store handler is still subscribed here, and the answer is False, not none. The next test
    // shows the other combination.
    EXPECT_EQ(Query("OnIsReadyForSale",
                    std::string(R"({"itemId": "a", "currencyId": "b", "amount": "1"})")),
              std::string(R"({"result":"False"})"));
}

TEST_F(EventSystemTest, SaleReadinessWithoutAStoreHandlerIsNone) {
    events->onIsReadyForVCSale.AddListener(
        [](const std::string&, int, const std::string&) { return true; });
    log.Clear();
    // Without a store handler the answer is none even for a virtual-currency sale whose own
    // handler would say yes. The request itself is valid, so no parse line may be logged.
    EXPECT_EQ(Query("OnIsReadyForSale",
                    std::string(R"({"itemId": "a", "currencyId": "b", "amount": "1"})")),
              std::nullopt);
    EXPECT_FALSE(log.Contains("could not parse"));
}

// --- queries ------------------------------------------------------------------------------------

TEST_F(EventSystemTest, QueriesAnswerCompactJsonFromTheGamesHandlers) {
    struct Case {
        const char* query;
        NullableString message;
        NullableString answer;
    };
    // Without handlers every query answers none.
    const std::vector<Case> unanswered = {
        {"OnGetSceneName", std::string(), std::nullopt},
        {"OnGetPriceString", std::string(R"({"productId": "noads"})"), std::nullopt},
        {"OnGetCurrencyBalance", std::string(R"({"currencyId": "coins"})"), std::nullopt},
    };
    // This loop has to run before any handler is added, because it checks what an event system
    // without handlers answers.
    for (const Case& c : unanswered) {
        EXPECT_EQ(Query(c.query, c.message), c.answer) << c.query;
    }

    events->onGetSceneName.AddListener([] { return NullableString("main"); });
    // A handler may refuse by returning none, and the query then answers none instead of a JSON
    // object with an empty price.
    events->onGetPriceString.AddListener([](const std::string& id) -> NullableString {
        if (id == "free") return std::nullopt;
        return "$" + id;
    });
    // One balance is positive and one negative, so the sign has to survive the conversion to text.
    events->onGetCurrencyBalance.AddListener(
        [](const std::string& id) { return id == "coins" ? 42 : -7; });
    // An argument with a wrong key, a wrong type, broken JSON or no text at all gives none, even
    // though a handler is present.
    const std::vector<Case> answered = {
        {"OnGetSceneName", std::string(), std::string(R"({"sceneName":"main"})")},
        {"OnGetPriceString", std::string(R"({"productId": "noads"})"),
         std::string(R"({"priceString":"$noads"})")},
        {"OnGetPriceString", std::string(R"({"productId": "free"})"), std::nullopt},
        {"OnGetPriceString", std::string(R"({"productId": 1})"), std::nullopt},
        {"OnGetPriceString", std::string("{oops"), std::nullopt},
        // The balance is text, not a number.
        {"OnGetCurrencyBalance", std::string(R"({"currencyId": "coins"})"),
         std::string(R"({"currencyBalance":"42"})")},
        {"OnGetCurrencyBalance", std::string(R"({"currencyId": "gems"})"),
         std::string(R"({"currencyBalance":"-7"})")},
        {"OnGetCurrencyBalance", std::string(R"({"currency": "coins"})"), std::nullopt},
        {"OnGetCurrencyBalance", std::nullopt, std::nullopt},
    };
    for (const Case& c : answered)
        EXPECT_EQ(Query(c.query, c.message), c.answer)
            << c.query << " " << c.message.value_or("(none)");

    // The last handler's answer counts; one answering none leaves the scene name none.
    events->onGetSceneName.AddListener([] { return NullableString(); });
    EXPECT_EQ(Query("OnGetSceneName", std::string()), std::nullopt);
}

TEST_F(EventSystemTest, QueryTextIsEscapedAsJson) {
    // The text holds a quote, a backslash, a line break and the byte 0xFF, which is not valid
    // UTF-8 and cannot appear in JSON as it is.
    events->onGetSceneName.AddListener([] { return NullableString("a\"b\\c\n\xff"); });
    NullableString answer = Query("OnGetSceneName", std::string());
    ASSERT_TRUE(answer);
    engine::Json parsed;
    std::string error;
    ASSERT_TRUE(engine::ParseJson(*answer, parsed, error)) << error;
    // The answer is parsed back, so the check does not depend on how the characters were escaped.
    // The invalid byte returns as EF BF BD, the UTF-8 form of the replacement character U+FFFD,
    // and the rest is unchanged.
    EXPECT_EQ(parsed["sceneName"], "a\"b\\c\n\xEF\xBF\xBD");
}

TEST_F(EventSystemTest, PlayerScoreWithoutAHandlerIsMinusOne) {
    // Other queries answer none without a handler, but this one returns a plain int, so -1 stands
    // for no answer.
    EXPECT_EQ(events->CallGetPlayerScore(), -1);
    events->OnGetPlayerScore.AddListener([] { return 120; });
    EXPECT_EQ(events->CallGetPlayerScore(), 120);
}

// A component with a method to subscribe, so that a handler can be tied to an object that is later
// destroyed.
class Scorer : public engine::Behaviour {
    ENGINE_COMPONENT(Scorer)
  public:
    int Score() { return 5; }
};

TEST_F(EventSystemTest, AnswerHandlersOfDestroyedObjectsAreSkipped) {
    auto* scorer = engine::GameObject::Create("Scorer")->AddComponent<Scorer>();
    events->OnGetPlayerScore.AddListener([] { return 1; });
    events->OnGetPlayerScore.AddListener(scorer, &Scorer::Score);
    // Both handlers are subscribed and the later one decides, so the answer is 5 and not 1.
    EXPECT_EQ(events->CallGetPlayerScore(), 5);
    engine::Object::Destroy(scorer->gameObject());
    Frames(1);
    // Nobody removed the scorer's handler; it is passed over because its object is gone, and the
    // answer falls back to the handler added before it.
    EXPECT_EQ(events->CallGetPlayerScore(), 1);
}

// --- consent, cross-device store, permissions, engagement ---------------------------------------

TEST_F(EventSystemTest, ConsentFormTypeIsMatchedWithoutRegardToCase) {
    // A word that is not known, a value that is not text and broken JSON all end as NONE. The
    // event is still raised for them, so a subscriber hears an answer in each case.
    const std::vector<std::pair<std::string, ConsentFormType>> cases = {
        {R"({"consentFormType": "ANY"})", ConsentFormType::ANY},
        {R"({"consentFormType": "no_purchase"})", ConsentFormType::NO_PURCHASE},
        {R"({"consentFormType": "None"})", ConsentFormType::NONE},
        {R"({"consentFormType": "sometimes"})", ConsentFormType::NONE},
        {R"({"consentFormType": 1})", ConsentFormType::NONE},
        {"broken", ConsentFormType::NONE},
    };
    // Without a subscriber the message is only logged.
    Send("OnRemoteConsentModeReady", cases[0].first);
    EXPECT_TRUE(log.Contains("VelaEventSystem::OnRemoteConsentModeReadyEvent is null"));
    std::vector<ConsentFormType> heard;
    events->OnRemoteConsentModeReadyEvent.AddListener(
        [&](ConsentFormType f) { heard.push_back(f); });
    for (auto& [argument, form] : cases) {
        heard.clear();
        log.Clear();
        Send("OnRemoteConsentModeReady", argument);
        // Comparing with a list of one also checks that the event was raised exactly once.
        EXPECT_EQ(heard, std::vector<ConsentFormType>{form}) << argument;
        EXPECT_TRUE(
            log.Contains("VelaEventSystem::OnRemoteConsentModeReady jsonMessage: " + argument));
    }
}

TEST_F(EventSystemTest, CrossDeviceStoreChangesSplitTheirKeys) {
    // No subscriber (and no cross-device service): nothing happens, nothing fails.
    Send("OnCDPStoreChange", R"({"keysChanged": "a;b", "reason": 1})");
    std::vector<std::pair<std::vector<std::string>, CDPReason>> changes;
    std::vector<std::vector<std::string>> updates;
    events->OnCDPStoreChangeEvent.AddListener(
        [&](const std::vector<std::string>& keys, CDPReason r) { changes.emplace_back(keys, r); });
    events->OnCDPUpdateEvent.AddListener(
        [&](const std::vector<std::string>& keys) { updates.push_back(keys); });
    // The same argument is sent as a store change and as an update. Change and update are the
    // expected events, and an empty optional means that the event must not be raised.
    struct Case {
        std::string argument;
        std::optional<std::pair<std::vector<std::string>, CDPReason>> change;
        std::optional<std::vector<std::string>> update;
    };
    // Keys are split at each semicolon and empty pieces are kept, so "a;;b;" gives four keys, "a",
    // "", "b" and "", and an empty text gives one empty key. Only the number 1 gives
    // ACCOUNT_CHANGE in these rows; 0, 7 and the text "1" give SERVER_CHANGE. Keys that are
    // missing or not text raise nothing.
    const std::vector<Case> cases = {
        {R"({"keysChanged": "Level0;Tutorial", "reason": 1})",
         {{{"Level0", "Tutorial"}, CDPReason::ACCOUNT_CHANGE}},
         {{"Level0", "Tutorial"}}},
        {R"({"keysChanged": "Level0", "reason": 0})",
         {{{"Level0"}, CDPReason::SERVER_CHANGE}},
         {{"Level0"}}},
        {R"({"keysChanged": "a;;b;", "reason": 7})",
         {{{"a", "", "b", ""}, CDPReason::SERVER_CHANGE}},
         {{"a", "", "b", ""}}},
        {R"({"keysChanged": "", "reason": "1"})", {{{""}, CDPReason::SERVER_CHANGE}}, {{""}}},
        {R"({"keysChanged": ["a"], "reason": 1})", std::nullopt, std::nullopt},
        {R"({"reason": 1})", std::nullopt, std::nullopt},
        {"nope", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        changes.clear();
        updates.clear();
        Send("OnCDPStoreChange", c.argument);
        Send("OnCDPUpdate", c.argument);
        // The count is a fatal check, so the first entry is read just when it exists.
        ASSERT_EQ(changes.size(), c.change ? 1u : 0u);
        if (c.change) {
            EXPECT_EQ(changes[0], *c.change);
        }
        ASSERT_EQ(updates.size(), c.update ? 1u : 0u);
        if (c.update) {
            EXPECT_EQ(updates[0], *c.update);
        }
    }
}

TEST_F(EventSystemTest, PermissionResultsArePairsOfNameAndResult) {
    std::vector<std::pair<std::vector<std::string>, std::vector<bool>>> heard;
    events->OnRequestPermissionsResultEvent.AddListener(
        [&](const std::vector<std::string>& p, const std::vector<bool>& g) {
            heard.emplace_back(p, g);
        });
    struct Case {
        std::string argument;
        std::vector<std::string> permissions;
        std::vector<bool> granted;
    };
    // Names and results alternate between semicolons. A result counts as granted when it is "true"
    // in any letter case, so "yes" and "1" are refusals. A single ";" splits into two empty pieces
    // and makes one pair, an empty name that is not granted, while an empty text makes no pair.
    const std::vector<Case> cases = {
        {"CAMERA;true", {"CAMERA"}, {true}},
        {"CAMERA;TRUE;MIC;False", {"CAMERA", "MIC"}, {true, false}},
        {"CAMERA;true;MIC", {"CAMERA"}, {true}},  // the unpaired last name is dropped
        {"CAMERA;yes;MIC;1", {"CAMERA", "MIC"}, {false, false}},
        {"", {}, {}},
        {";", {""}, {false}},
    };
    for (const Case& c : cases) {
        heard.clear();
        log.Clear();
        Send("OnPermissionsRequestResult", c.argument);
        // The event is raised once for each message, even when there are no pairs to report, so a
        // waiting caller still gets its answer.
        ASSERT_EQ(heard.size(), 1u) << c.argument;
        EXPECT_EQ(heard[0].first, c.permissions) << c.argument;
        EXPECT_EQ(heard[0].second, c.granted) << c.argument;
        EXPECT_TRUE(
            log.Contains("VelaEventSystem::OnPermissionsRequestResult jsonMessage: " + c.argument));
    }
}

TEST_F(EventSystemTest, EngagementCarriesDecisionPointAndParameters) {
    std::vector<std::pair<NullableString, VelaMap>> heard;
    events->OnRequestEngagementCompleteEvent.AddListener(
        [&](const NullableString& dp, const VelaMap& p) { heard.emplace_back(dp, p); });
    Send("OnRequestEngagementComplete", R"({"decisionPoint": "shop", "parameters": {"offer": 2}})");
    // Values of the wrong type do not stop the event: a decision point that is not text becomes
    // none, and parameters that are not an object become null.
    Send("OnRequestEngagementComplete", R"({"decisionPoint": 3, "parameters": [1]})");
    Send("OnRequestEngagementComplete", "bad");
    // Three messages were sent and two events heard, because text that is not JSON raises nothing.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, "shop");
    EXPECT_EQ(heard[0].second, engine::Json::parse(R"({"offer": 2})"));
    EXPECT_EQ(heard[1].first, std::nullopt);
    EXPECT_TRUE(heard[1].second.is_null());
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
