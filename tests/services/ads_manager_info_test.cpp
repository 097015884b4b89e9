// The channel ads bridge: the exact command texts, the replies that run (or keep) the callback,
// the hand-off of replies from the plugin's thread, the interstitial pacing of the desktop
// plugin, adverts withheld from a player who bought no-ads, and the switch-state request and its
// answers.
#include "services/ads_manager_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/json.h"
#include "engine/platform/simulated_ads_plugin.h"
#include "services/const.h"
#include "services/interstitial_pacing.h"
#include "services/vela_service_source.h"
#include "tests/services/fake_vela_services.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_test_server.h"

namespace Corvane {
namespace {

using engine::JavaArgs;
using engine::JavaValue;

// The current activity as the bridge sees it: records every command and keeps the listener, so a
// test can answer as the plugin would.
struct RecordingActivity {
    // One lock covers both fields below: a test may call Reply from several threads at once, while
    // commands are recorded from whichever thread the bridge sends on.
    std::mutex mutex;
    std::vector<std::string> commands;
    std::shared_ptr<engine::JavaProxy> listener;

    // Both method bodies capture this, so the struct has to outlive every object returned here.
    // Two calls give two activities that still record into the same command list and share one
    // listener slot.
    engine::JavaObject Make() {
        auto activity = std::make_shared<engine::JavaInstance>("test.Activity");
        activity->DefineMethod("setListener", [this](const JavaArgs& args) {
            std::lock_guard lock(mutex);
            listener = engine::JavaArg<std::shared_ptr<engine::JavaProxy>>(args, 0, "setListener");
            return JavaValue{};
        });
        activity->DefineMethod("receiveHostMessage", [this](const JavaArgs& args) {
            std::lock_guard lock(mutex);
            commands.push_back(engine::JavaArg<std::string>(args, 0, "receiveHostMessage"));
            return JavaValue{};
        });
        return engine::JavaObject(activity);
    }
    // Copies the listener under the lock and dispatches after releasing it. The mutex is not
    // recursive, so a dispatch that led to a new command on the same thread would deadlock in
    // receiveHostMessage if the lock were still held. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void Reply(const std::string& text) {
        std::shared_ptr<engine::JavaProxy> l;
        {
            std::lock_guard lock(mutex);
            l = listener;
        }
        ASSERT_TRUE(l);
        ASSERT_TRUE(l->Dispatch("sendToHost", {text}).ok());
    }
    // Returns a copy, so a caller can compare it without holding the lock. A reference taken from
    // the result, as with back(), is valid only within the same expression unless the vector is
    // kept.
    std::vector<std::string> Commands() {
        std::lock_guard lock(mutex);
        return commands;
    }
};

// Most of what the bridge depends on is process-wide: the switches in Const, the server address,
// the registered Java classes, the service source and the simulated plugin. The fixture therefore
// resets this state around each test. Tests with a recording plugin go through MakeBridge; the
// others add the component directly.
class AdsBridgeTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Const::ResetSwitches();
        Const::SERVER_URL.clear();
    }
    // Undoes the global state here and not in the test bodies, because a failed ASSERT leaves a
    // body early. The service source matters most: it can hold a plain pointer to a billing double
    // that lived on the finished test's stack.
    void TearDown() override {
        VelaServiceSource::Set(nullptr);
        engine::SimulatedAdsPlugin::Uninstall();
        engine::JavaRegistry::Clear();
        Const::ResetSwitches();
        Const::SERVER_URL.clear();
        EngineTest::TearDown();
    }

    // Registers the player class with `activity` as its current activity and makes the bridge.
    AdsManagerInfo* MakeBridge(engine::JavaObject activity) {
        // The class has to be registered before the component is added, since the bridge looks up
        // the activity and sends its init command during creation. The getter captures the
        // activity by value, so it stays valid after this function returns.
        engine::JavaClassDefinition player;
        player.staticFields[AdsManagerInfo::kCurrentActivity] = [activity] {
            return JavaValue(activity);
        };
        engine::JavaRegistry::Register(AdsManagerInfo::kPlayerClass, std::move(player));
        return engine::GameObject::Create("Ads")->AddComponent<AdsManagerInfo>();
    }

    // A member and not a local, so that it still exists while TearDown clears the Java registry,
    // whose getter may hold the activity that points back to it.
    RecordingActivity plugin;
};

// No frame is run between creation and the checks, so the listener and the init command must both
// be in place as soon as AddComponent returns.
TEST_F(AdsBridgeTest, CreationHandsOverTheListenerAndSendsTheInitCommandOnce) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    EXPECT_EQ(AdsManagerInfo::Instance(), bridge);
    ASSERT_TRUE(plugin.listener);
    EXPECT_EQ(plugin.listener->interfaceName(), "com.qmrb.dlpk.kora.ExActivityListener");
    EXPECT_EQ(plugin.Commands(), std::vector<std::string>{R"({"cmd":"2","exit":"0"})"});
    EXPECT_TRUE(log.Contains("==================================checkInit False"));

    // The logged word is the state found on entry: False on the call made during creation, True
    // here. The second call logs but sends nothing, so the count stays at 1.
    bridge->checkInit();
    EXPECT_TRUE(log.Contains("==================================checkInit True"));
    EXPECT_EQ(plugin.Commands().size(), 1u);
}

// The switch is set before the bridge is made because the exit value is written into the init
// command during creation; setting it afterwards would come too late for this text.
TEST_F(AdsBridgeTest, InitCommandCarriesTheForceToExitSwitch) {
    Const::forceToExit = true;
    MakeBridge(plugin.Make());
    EXPECT_EQ(plugin.Commands(), std::vector<std::string>{R"({"cmd":"2","exit":"1"})"});
}

TEST_F(AdsBridgeTest, EveryCommandHasItsExactText) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    struct Case {
        // The operations share one signature, so a pointer to member lets a single loop call them
        // all.
        void (AdsManagerInfo::*op)(AdsManagerInfo::Callback);
        const char* text;
    };
    const Case cases[] = {
        {&AdsManagerInfo::PlayAdsVideo, R"({"cmd":"6"})"},
        {&AdsManagerInfo::AddInsertScreenAds, R"({"cmd":"7"})"},
        {&AdsManagerInfo::ShowBanner, R"({"cmd":"10"})"},
        {&AdsManagerInfo::HideBanner, R"({"cmd":"11"})"},
    };
    for (const Case& c : cases) {
        (bridge->*c.op)([] {});
        // The init command is already first in the list, so only the newest entry is compared.
        EXPECT_EQ(plugin.Commands().back(), c.text);
    }
}

// Owning no-ads withholds the interstitial and showing the banner. Hiding the banner and the
// rewarded video still go out, so a banner can still be taken down and a player can still earn a
// reward.
TEST_F(AdsBridgeTest, WithNoAdsOwnedTheInsertScreenAdvertAndTheBannerAreNotShown) {
    servicestest::FakeBilling billing;
    auto source = std::make_shared<servicestest::FakeSource>();
    // The source holds a plain pointer to the local double, so it must not be asked for billing
    // after this test returns.
    source->billing = &billing;
    VelaServiceSource::Set(source);
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    struct Case {
        const char* what;
        void (AdsManagerInfo::*op)(AdsManagerInfo::Callback);
        bool owned;
        const char* sent;  // null: no command goes out
    };
    const Case cases[] = {
        {"interstitial, not owned", &AdsManagerInfo::AddInsertScreenAds, false, R"({"cmd":"7"})"},
        {"interstitial, owned", &AdsManagerInfo::AddInsertScreenAds, true, nullptr},
        {"banner, owned", &AdsManagerInfo::ShowBanner, true, nullptr},
        {"hiding the banner, owned", &AdsManagerInfo::HideBanner, true, R"({"cmd":"11"})"},
        {"rewarded video, owned", &AdsManagerInfo::PlayAdsVideo, true, R"({"cmd":"6"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ownership changes between rows while the bridge stays the same, so the test also
        // requires the bridge to look at ownership for each command and not remember it from
        // creation.
        billing.owned.clear();
        if (c.owned) billing.owned = {"noads"};
        // Commands pile up over the rows, so each row is judged by the growth from this count: one
        // more when something is sent, none when it is withheld.
        const size_t before = plugin.Commands().size();
        int runs = 0;
        (bridge->*c.op)([&] { ++runs; });
        if (c.sent) {
            ASSERT_EQ(plugin.Commands().size(), before + 1);
            EXPECT_EQ(plugin.Commands().back(), c.sent);
        } else {
            EXPECT_EQ(plugin.Commands().size(), before);
            EXPECT_TRUE(log.Contains("AdsManagerInfo: no-ads purchase owned, advert not shown"));
        }
        // "Not shown" runs nothing, as a failed reply would not.
        EXPECT_EQ(runs, 0);
    }
    // Without billing nothing is owned: adverts go out as before.
    VelaServiceSource::Set(nullptr);
    bridge->AddInsertScreenAds([] {});
    EXPECT_EQ(plugin.Commands().back(), R"({"cmd":"7"})");
}

// A reply spends the callback only when its cmd reads as 8 or 9 and its flag as 1. A wrong code, a
// missing flag or a cmd that is no number leaves the callback stored for a later reply.
TEST_F(AdsBridgeTest, RepliesRunTheLatestCallbackOnlyOnASuccessfulClose) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    int runs = 0;
    bridge->PlayAdsVideo([&] { ++runs; });
    struct Step {
        const char* reply;
        int runsAfter;
    };
    // One sequence: failures and other codes keep the callback, the first success spends it.
    const Step steps[] = {
        {R"({"cmd":"9","flag":"0"})", 0},
        {R"({"cmd":"7","flag":"1"})", 0},
        {R"({"cmd":"8"})", 0},
        {R"({"cmd":"eight","flag":"1"})", 0},
        {R"({"flag":"1"})", 0},
        {R"({"cmd":"8","flag":"1","extra":"x"})", 1},
        {R"({"cmd":"8","flag":"1"})", 1},
    };
    // The order of the steps matters because they share one callback. The sixth reply is the first
    // success and takes runs from 0 to 1; the seventh is equally valid but finds nothing stored,
    // so runs stays at 1.
    for (const Step& s : steps) {
        bridge->ReceiveJavaMessage(s.reply);
        EXPECT_EQ(runs, s.runsAfter) << s.reply;
    }
    // A missing key or a cmd such as "eight" is ignored quietly. The error line is kept for
    // replies that do not decode as an object of strings.
    EXPECT_FALSE(log.Contains("ReceiveJavaMessage erro"));

    // A reply for either kind runs whatever the last command registered.
    bridge->AddInsertScreenAds([&] { runs += 10; });
    // The spaces around the 8 are accepted. The callback stored by the interstitial command adds
    // 10 to the earlier 1, which gives 11.
    bridge->ReceiveJavaMessage(R"({"cmd":" 8 ","flag":"1"})");
    EXPECT_EQ(runs, 11);
}

// There is a single callback slot shared by all commands. The banner command overwrites the
// interstitial's callback before any reply arrives, so the first one is lost and never runs.
TEST_F(AdsBridgeTest, ANewCommandReplacesTheStoredCallback) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    int first = 0, second = 0;
    bridge->AddInsertScreenAds([&] { ++first; });
    bridge->ShowBanner([&] { ++second; });
    bridge->ReceiveJavaMessage(R"({"cmd":"9","flag":"1"})");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A command with no callback leaves nothing to run.
    bridge->HideBanner(nullptr);
    // With a null callback stored, a successful reply must neither call through it nor bring back
    // the earlier one.
    bridge->ReceiveJavaMessage(R"({"cmd":"9","flag":"1"})");
    EXPECT_EQ(second, 1);
}

// Some of these replies are valid JSON but not objects, some have a number or a boolean where a
// string is required, and the rest are broken text, including a byte that is not valid UTF-8. Each
// has to be logged as an error with its raw text and leave the callback unrun.
TEST_F(AdsBridgeTest, UndecodableRepliesAreLoggedAndRunNothing) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    int runs = 0;
    bridge->PlayAdsVideo([&] { ++runs; });
    const char* replies[] = {"",
                             "null",
                             "[]",
                             "\"text\"",
                             "not json",
                             R"({"cmd":8,"flag":"1"})",
                             R"({"cmd":"8","flag":true})",
                             R"({"cmd":"8","flag":"1")",
                             "{\"cmd\":\"8\",\"flag\":\"1\",\"x\":\"\xff\"}"};
    for (const char* r : replies) {
        // Cleared for every reply, so that the check below can be met only by the line this reply
        // caused.
        log.Clear();
        bridge->ReceiveJavaMessage(r);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 std::string("======================ReceiveJavaMessage erro ") + r))
            << r;
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(AdsBridgeTest, ReceiveVideoRewardByMessageRunsTheCallbackOnce) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    int runs = 0;
    bridge->PlayAdsVideo([&] { ++runs; });
    // The message is delivered by method name and needs no cmd or flag. The second call still
    // finds the method and returns true, but the callback was spent by the first, so runs stays at
    // 1.
    EXPECT_TRUE(bridge->gameObject()->SendMessage("ReceiveVideoReward"));
    EXPECT_TRUE(bridge->gameObject()->SendMessage("ReceiveVideoReward"));
    EXPECT_EQ(runs, 1);
    bridge->PlayAdsVideo([&] { ++runs; });
    EXPECT_TRUE(
        bridge->gameObject()->SendMessage("ReceiveJavaMessage", R"({"cmd":"8","flag":"1"})"));
    EXPECT_EQ(runs, 2);
}

// Replies are only queued on the thread that delivers them, and the main thread handles the queue
// in its next frame. Four threads with 50 replies each make 200 failures, followed by one success.
TEST_F(AdsBridgeTest, RepliesFromOtherThreadsAreHandledOnTheMainThreadAtTheNextFrame) {
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    const auto mainThread = std::this_thread::get_id();
    int runs = 0;
    // Starts true and can only turn false, so it proves nothing unless the callback ran; the check
    // that runs is 1 goes with it.
    bool onMain = true;
    bridge->PlayAdsVideo([&] {
        ++runs;
        onMain = onMain && std::this_thread::get_id() == mainThread;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) plugin.Reply(R"({"cmd":"9","flag":"0"})");
        });
    for (auto& t : threads) t.join();
    // Sent after the joins, so it is last in the queue. It comes from the main thread itself and
    // still has to wait for the frame like the others.
    plugin.Reply(R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(runs, 0);  // nothing runs on the plugin's threads
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onMain);
    // All 200 failures were logged in a single frame, so none was lost between threads, and none
    // of them used up the callback before the final success.
    EXPECT_EQ(log.Count("=============={\"cmd\":\"9\",\"flag\":\"0\"}"), 200u);
    EXPECT_EQ(bridge->inbox()->size(), 0u);
}

// No player class is registered here, so the bridge finds no activity. It still counts as
// initialised, drops the commands with their callbacks, and reports the absence once over
// creation, two commands and two frames.
TEST_F(AdsBridgeTest, WithoutThePluginItSaysSoOnceAndCommandsAreDropped) {
    AdsManagerInfo* bridge = engine::GameObject::Create("Ads")->AddComponent<AdsManagerInfo>();
    EXPECT_FALSE(bridge->jo.ok());
    bool ran = false;
    bridge->AddInsertScreenAds([&] { ran = true; });
    bridge->PlayAdsVideo([&] { ran = true; });
    Frames(2);
    EXPECT_TRUE(bridge->hasInit);
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.Count("AdsManagerInfo: no channel advertising plugin, adverts off"), 1u);
    // A missing plugin is a normal state, so nothing may be logged above the Info level.
    for (const auto& line : log.Entries()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

// Instance creates a bridge on demand, while InstanceIfAny only reports an existing one. The last
// check needs the second, after a frame has let the destruction take effect.
TEST_F(AdsBridgeTest, InstanceMakesAPersistentBridgeWhenNoSceneCarriesOne) {
    AdsManagerInfo* bridge = AdsManagerInfo::Instance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->gameObject()->name, "AdsManagerInfo");
    EXPECT_EQ(AdsManagerInfo::Instance(), bridge);
    engine::Object::Destroy(bridge->gameObject());
    Frames(1);
    EXPECT_EQ(AdsManagerInfo::InstanceIfAny(), nullptr);
}

// The desktop plugin for real: its thread shows the placeholder at the next frame, a tap closes
// it at the frame after, and the reply crosses back to the main thread within that frame.
TEST_F(AdsBridgeTest, SimulatedPluginReplyRunsTheCallbackAfterATap) {
    // Installed before the component is added, because the bridge looks for its activity during
    // creation. The plugin supplies that activity itself, so MakeBridge is not used.
    auto ads = engine::SimulatedAdsPlugin::Install({engine::SimulatedAdsMode::Simulate, 60.0});
    AdsManagerInfo* bridge = engine::GameObject::Create("Ads")->AddComponent<AdsManagerInfo>();
    int runs = 0;
    bridge->AddInsertScreenAds([&] { ++runs; });
    EXPECT_FALSE(ads->currentAd());
    Frames(1);
    ASSERT_TRUE(ads->currentAd());
    EXPECT_TRUE(ads->CloseCurrentAd());
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains(R"(=============={"cmd":"9","flag":"1"})"));
}

// ---- pacing of the desktop plugin's interstitials ----

TEST_F(AdsBridgeTest, InterstitialsArePacedByTheInterval) {
    // The pacing reads this variable through a reference, so the test moves time by assigning to
    // it and never has to wait.
    double now = 0;
    engine::JavaObject paced = InterstitialPacing::Wrap(plugin.Make(), 90, [&] { return now; });
    AdsManagerInfo* bridge = MakeBridge(paced);
    ASSERT_EQ(plugin.Commands().size(), 1u);  // init passes straight through

    struct Step {
        double at;
        bool interstitial;  // else a rewarded video
        bool reachesPlugin;
    };
    // The interval of 90 counts from the wrapping at 0, so 0 and 89.9 are refused and 90 passes.
    // The next is then due at 180: 100 and 179 are refused. That 180 passes shows that neither the
    // refusal nor the rewarded video at 100 restarted the interval.
    const Step steps[] = {
        {0, true, false},   {89.9, true, false}, {90, true, true},  {100, true, false},
        {100, false, true}, {179, true, false},  {180, true, true}, {400, true, true},
    };
    // The count of sent commands starts at 1 for the init command. No frame runs inside the loop,
    // so each refusal's reply stays in the inbox and its size equals the refusals so far, 4 at the
    // end.
    size_t sent = 1, refusals = 0;
    for (const Step& s : steps) {
        now = s.at;
        if (s.interstitial)
            bridge->AddInsertScreenAds([] {});
        else
            bridge->PlayAdsVideo([] {});
        if (s.reachesPlugin) ++sent;
        if (!s.reachesPlugin) ++refusals;
        EXPECT_EQ(plugin.Commands().size(), sent) << "at " << s.at;
        EXPECT_EQ(bridge->inbox()->size(), refusals) << "at " << s.at;
    }
    int runs = 0;
    // The clock still stands at 400, when the last interstitial passed, so no time has gone by.
    // The frame below also handles the four replies waiting from the loop.
    bridge->AddInsertScreenAds([&] { ++runs; });  // too early: answered flag "0"
    Frames(1);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.Contains(R"(=============={"cmd":"9","flag":"0"})"));
}

// ---- the switch-state answer ----

std::string AsJsonString(const std::string& content) {
    // The answer is expected as a JSON string whose content is JSON again. Dumping a string value
    // adds the outer quotes and escapes the inner ones, which spares the table a second layer of
    // escaping.
    return engine::Json(content).dump();
}

// The outer status decides first: "0" or no status changes nothing, while "1" turns adShow on
// before data is read. That is why rows with malformed data still expect adShow to be true. Within
// data, 1002 sets the banner, 1011 the forced exit and 1014 the automatic video.
TEST_F(AdsBridgeTest, SwitchStateAnswersSetTheSwitchesTheyName) {
    using Outcome = AdsManagerInfo::SwitchStateOutcome;
    struct Case {
        std::string body;
        Outcome outcome;
        bool adShow, banner, exit, autoVideo;
    };
    const Case cases[] = {
        {AsJsonString(R"({"status":"0","data":{"1011":{"status":"1"}}})"), Outcome::Unchanged,
         false, false, false, false},
        {AsJsonString(R"({"status":"1","data":{"1011":{"status":"1"}}})"), Outcome::Applied, true,
         false, true, false},
        {AsJsonString(
             R"({"status":"1","data":{"1002":{"status":"1"},"1011":{"status":"0"},"1014":{"status":"1"}}})"),
         Outcome::Applied, true, true, false, true},
        {AsJsonString(R"({"status":"1"})"), Outcome::Applied, true, false, false, false},
        {AsJsonString(R"({"gameid":"1057"})"), Outcome::Unchanged, false, false, false, false},
        {R"({"status":"1","data":{"1011":{"status":"1"}}})", Outcome::NotAString, false, false,
         false, false},
        {"", Outcome::NotAString, false, false, false, false},
        {AsJsonString("[1]"), Outcome::NotAnObject, false, false, false, false},
        {AsJsonString(R"({"status":1})"), Outcome::Malformed, false, false, false, false},
        {AsJsonString(R"({"status":"one"})"), Outcome::Malformed, false, false, false, false},
        // Stops at the malformed entry: what was set before it stays set.
        {AsJsonString(
             R"({"status":"1","data":{"1002":{"status":"1"},"1011":{"status":"x"},"1014":{"status":"1"}}})"),
         Outcome::Malformed, true, true, false, false},
        {AsJsonString(R"({"status":"1","data":{"1011":{}}})"), Outcome::Malformed, true, false,
         false, false},
        {AsJsonString(R"({"status":"1","data":[]})"), Outcome::Malformed, true, false, false,
         false},
    };
    for (const Case& c : cases) {
        // Switches keep their values between answers, so without this reset one row's result would
        // show up in the next.
        Const::ResetSwitches();
        EXPECT_EQ(AdsManagerInfo::ApplySwitchStateAnswer(c.body), c.outcome) << c.body;
        EXPECT_EQ(Const::adShow, c.adShow) << c.body;
        EXPECT_EQ(Const::permanent_banner, c.banner) << c.body;
        EXPECT_EQ(Const::forceToExit, c.exit) << c.body;
        EXPECT_EQ(Const::autoVedio, c.autoVideo) << c.body;
    }
}

TEST_F(AdsBridgeTest, AnAnswerWithStatusZeroForAFunctionTurnsItOff) {
    // Starts from true, since from the default of false an ignored entry would look the same as
    // one that turns the switch off.
    Const::permanent_banner = true;
    AdsManagerInfo::ApplySwitchStateAnswer(
        AsJsonString(R"({"status":"1","data":{"1002":{"status":"0"}}})"));
    EXPECT_FALSE(Const::permanent_banner);
}

TEST_F(AdsBridgeTest, SwitchStateRequestPostsTheChannelFormAndLogsTheAnswer) {
    test_support::HttpTestServer server;
    Const::SERVER_URL = server.Url("/echo");
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    engine::CoroutineHandle h = bridge->StartCoroutine(bridge->RequestServer());
    // The coroutine advances only with frames, while the server answers in real time, hence the
    // short sleep per frame. The limit of 600 rounds keeps a request that never ends from hanging
    // the test; the ASSERT below then fails.
    for (int i = 0; i < 600 && h.running(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(h.done());
    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "gameid=1057&platid=1117&versionnumber=1100");
    EXPECT_TRUE(log.Contains("===================POST\napplication/x-www-form-urlencoded\n"));
    EXPECT_FALSE(Const::adShow);  // the echo is not a JSON string
}

// The address refuses connections, so the request must end by itself, log the connection error as
// plain information and leave the switches alone.
TEST_F(AdsBridgeTest, SwitchStateRequestFailureLogsTheErrorAndChangesNothing) {
    test_support::RefusedPort refused;
    Const::SERVER_URL = refused.Url("/s/SwitchingState.aspx");
    AdsManagerInfo* bridge = MakeBridge(plugin.Make());
    engine::CoroutineHandle h = bridge->StartCoroutine(bridge->RequestServer());
    for (int i = 0; i < 600 && h.running(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Couldn't connect"));
    // A logged answer would begin with the run of equals signs, which the checkInit lines also
    // carry. Every line with that beginning must therefore be one of checkInit's.
    for (const std::string& line : log.Texts())
        EXPECT_TRUE(line.rfind("===================", 0) != 0 ||
                    line.find("checkInit") != std::string::npos)
            << "answer logged after a failure: " << line;
    EXPECT_FALSE(Const::adShow);
}

// Surrounding spaces, a sign and leading zeros are accepted. The rest must be decimal digits that
// fit an int, otherwise the result is empty: 2147483647 is read, 2147483648 is refused and does
// not wrap around.
TEST(ParseDecimalInt, AcceptsWhatTheChannelWritesAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {{"8", 8},
                          {" 9 ", 9},
                          {"+1", 1},
                          {"-3", -3},
                          {"08", 8},
                          {"", {}},
                          {" ", {}},
                          {"8a", {}},
                          {"1 1", {}},
                          {"-", {}},
                          {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1},
                          {"2147483648", {}},
                          {"99999999999999999999", {}},
                          {"0x8", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(AdsManagerInfo::ParseDecimalInt(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace Corvane
