// The simulated channel ads plugin behind the Java bridge: replies come from its own thread, in
// each mode, and every action (show, close by tap, close by time) happens on a tick of the game
// clock, never by real time.
#include "engine/platform/simulated_ads_plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Stands in for the game's listener: records what sendToHost delivered and on which thread.
class RecordingListener : public JavaProxy {
public:
    // The interface name given here is what setListener checks before it accepts the listener.
    RecordingListener() : JavaProxy(SimulatedAdsPlugin::kListenerInterface) {}

    // Runs on the plugin's thread while the test's thread may be reading. Methods other than the
    // listener's go to the base class.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method != SimulatedAdsPlugin::kListenerMethod) return JavaProxy::Invoke(method, args);
        std::function<void(const std::string&)> hook;
        const std::string message = JavaArg<std::string>(args, 0, method);
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
            threads_.push_back(std::this_thread::get_id());
            // The hook is copied under the lock and called after it is released, so a hook that
            // reads messages() does not deadlock on this non-recursive mutex.
            hook = onMessage;
        }
        if (hook) hook(message);
        return {};
    }

    // Returns a copy made under the lock, since a reference could be read while the plugin's
    // thread appends.
    std::vector<std::string> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    std::function<void(const std::string&)> onMessage;  // set before any command is sent

private:
    // Guards both vectors, which grow together: entry i of threads_ is the thread that delivered
    // entry i of messages_.
    std::mutex mutex_;
    std::vector<std::string> messages_;
    std::vector<std::thread::id> threads_;
};

class SimulatedAdsPluginTest : public ::testing::Test {
protected:
    // The installed plugin is shared by the process, so it is removed after each test, including
    // one that an ASSERT ended early.
    void TearDown() override { SimulatedAdsPlugin::Uninstall(); }

    // Installs the plugin and connects a listener the way the game's bridge does.
    JavaObject Connect(SimulatedAdsSettings settings) {
        // The returned pointer lets a test drive the clock and look at the state, while commands
        // go through the activity as the game sends them.
        plugin_ = SimulatedAdsPlugin::Install(settings);
        JavaClass player(SimulatedAdsPlugin::kPlayerClass);
        JavaObject activity =
            player.GetStatic<JavaObject>(SimulatedAdsPlugin::kCurrentActivityField);
        EXPECT_TRUE(activity.Call("setListener", listener_).ok());
        return activity;
    }

    std::shared_ptr<SimulatedAdsPlugin> plugin_;
    std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
};

TEST_F(SimulatedAdsPluginTest, InterstitialClosedByTapRepliesFromThePluginThread) {
    // Sixty seconds is out of reach, as this test only advances the clock by zero; the tap alone
    // can close the advert.
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    ASSERT_TRUE(activity.Call("receiveHostMessage", R"({"cmd":"2","exit":"0"})").ok());
    ASSERT_TRUE(activity.Call("receiveHostMessage", R"({"cmd":"7"})").ok());
    // A step of zero is still a tick: queued commands act, but no game time passes.
    plugin_->AdvanceClock(0);
    ASSERT_TRUE(plugin_->currentAd().has_value());
    EXPECT_TRUE(plugin_->initialized());
    std::optional<SimulatedAd> ad = plugin_->currentAd();
    EXPECT_EQ(ad->cmd, 7);
    EXPECT_EQ(ad->kind, "interstitial");
    EXPECT_FALSE(ad->label.empty());
    EXPECT_TRUE(listener_->messages().empty());  // init gets no answer; the advert is still up

    // True means only that the close was accepted; the advert stays up until the tick below
    // carries it out.
    EXPECT_TRUE(plugin_->CloseCurrentAd());
    EXPECT_FALSE(plugin_->CloseCurrentAd());  // asked for already
    plugin_->AdvanceClock(0);
    // Command 7 is answered with 9, as 6 is with 8 in the tests below; flag 1 marks an advert that
    // was shown and closed.
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"9","flag":"1"})"});
    EXPECT_NE(listener_->threads()[0], std::this_thread::get_id());
    EXPECT_EQ(listener_->threads()[0], plugin_->threadId());
    EXPECT_FALSE(plugin_->currentAd().has_value());
    EXPECT_FALSE(plugin_->CloseCurrentAd());
}

// Real time passing (a slow machine, a busy plugin thread, a paused frame loop) changes
// nothing: a command, a tap and the advert's own time each act at a tick, and the tick returns
// with its replies delivered.
TEST_F(SimulatedAdsPluginTest, NothingHappensBetweenTicks) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 0.05});
    activity.Call("receiveHostMessage", R"({"cmd":"6"})");
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(plugin_->currentAd().has_value());
    // The clock in numbers: the advert appears at 0.01 and lasts 0.05, so it is due to end at
    // 0.06. The step to 0.05 leaves it up, and the step to 0.07 passes the end and closes it.
    plugin_->AdvanceClock(0.01);
    ASSERT_TRUE(plugin_->currentAd().has_value());
    EXPECT_NEAR(plugin_->currentAd()->shownAt, 0.01, 1e-12);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(listener_->messages().empty());
    plugin_->AdvanceClock(0.04);
    EXPECT_TRUE(plugin_->currentAd().has_value());
    plugin_->AdvanceClock(0.02);  // the step that reaches its end
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"8","flag":"1"})"});
    EXPECT_NE(listener_->threads()[0], std::this_thread::get_id());
    EXPECT_FALSE(plugin_->currentAd().has_value());
    EXPECT_NEAR(plugin_->clockSeconds(), 0.07, 1e-9);

    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    plugin_->AdvanceClock(0);
    ASSERT_TRUE(plugin_->CloseCurrentAd());
    std::this_thread::sleep_for(100ms);
    // The tap has been accepted, yet after real time has passed the advert is still up and the
    // only message is the earlier reply.
    EXPECT_TRUE(plugin_->currentAd().has_value());
    EXPECT_EQ(listener_->messages().size(), 1u);
    plugin_->AdvanceClock(0);
    EXPECT_FALSE(plugin_->currentAd().has_value());
    EXPECT_EQ(listener_->messages().back(), R"({"cmd":"9","flag":"1"})");
    // A negative or NaN step must not move the clock, or every later end time would be wrong.
    for (double bad : {-1.0, std::nan("")}) plugin_->AdvanceClock(bad);  // ignored
    EXPECT_NEAR(plugin_->clockSeconds(), 0.07, 1e-9);
}

TEST_F(SimulatedAdsPluginTest, TheInstalledPluginRunsOnTheFrameLoopsClock) {
    FrameLoop& loop = FrameLoop::Get();
    // Each frame advances this clock by a fixed sixtieth of a second, however long the frame
    // really took.
    VirtualClock clock(1.0 / 60.0);
    loop.SetClock(&clock);
    loop.Reset();
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 1.0});
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    loop.Frame();
    ASSERT_TRUE(plugin_->currentAd().has_value());  // shown at the start of the next frame
    const double shownAt = plugin_->currentAd()->shownAt;
    int frames = 0;
    // The cap of 120 frames, twice what is needed, makes a missing reply fail the checks below and
    // not hang the test.
    while (listener_->messages().empty() && frames < 120) {
        loop.Frame();
        ++frames;
    }
    // One second of frames, whatever the machine did meanwhile: the same frame every run.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"9","flag":"1"})"});
    // The advert ends on a whole frame, so the measured time may differ from one second by up to
    // one frame.
    EXPECT_NEAR(plugin_->clockSeconds() - shownAt, 1.0, 1.0 / 60.0);
    // The loop holds a pointer to the local clock, so it is detached before the clock goes out of
    // scope.
    loop.SetClock(nullptr);
    loop.Reset();
}

TEST_F(SimulatedAdsPluginTest, FailModeAnswersEveryShowWithFlagZero) {
    JavaObject activity = Connect({SimulatedAdsMode::Fail, 60.0});
    activity.Call("receiveHostMessage", R"({"cmd":"6"})");
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    plugin_->AdvanceClock(0);
    // Both shows act on the same tick and are answered in the order sent, with no advert ever
    // going up.
    EXPECT_EQ(listener_->messages(),
              (std::vector<std::string>{R"({"cmd":"8","flag":"0"})", R"({"cmd":"9","flag":"0"})"}));
    EXPECT_FALSE(plugin_->currentAd().has_value());
    for (std::thread::id id : listener_->threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(SimulatedAdsPluginTest, OffModeLeavesThePlayerClassMissing) {
    CaptureSink log;
    // Off installs nothing and returns null, so the class lookup below fails as it would on a
    // build without the plugin.
    EXPECT_EQ(SimulatedAdsPlugin::Install({SimulatedAdsMode::Off, 1.0}), nullptr);
    EXPECT_EQ(SimulatedAdsPlugin::Installed(), nullptr);
    JavaClass player(SimulatedAdsPlugin::kPlayerClass);
    EXPECT_FALSE(player.ok());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ClassNotFoundException"));
}

TEST_F(SimulatedAdsPluginTest, ShowWhileAnAdvertIsUpIsRefused) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    activity.Call("receiveHostMessage", R"({"cmd":"6"})");  // the same tick: the first one wins
    plugin_->AdvanceClock(0);
    // The refusal carries the second command's own reply number, 8 for 6, so it cannot be taken
    // for an answer to the advert still showing.
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"8","flag":"0"})"});
    EXPECT_EQ(plugin_->currentAd()->cmd, 7);  // the first advert stays up
}

TEST_F(SimulatedAdsPluginTest, BannerAndIgnoredMessages) {
    CaptureSink log;
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    // Each is wrong in its own way: empty, not JSON, a number where a string is expected, a string
    // that is not wholly digits, and an array. The call itself still succeeds; the message is
    // merely logged and ignored.
    for (const char* bad : {"", "not json", R"({"cmd":7})", R"({"cmd":"7x"})", R"([1])"}) {
        EXPECT_TRUE(activity.Call("receiveHostMessage", bad).ok()) << bad;
    }
    activity.Call("receiveHostMessage", R"({"cmd":"5"})");
    activity.Call("receiveHostMessage", R"({"cmd":"10"})");
    plugin_->AdvanceClock(0);
    EXPECT_TRUE(plugin_->bannerVisible());
    activity.Call("receiveHostMessage", R"({"cmd":"11"})");
    plugin_->AdvanceClock(0);
    EXPECT_FALSE(plugin_->bannerVisible());
    EXPECT_EQ(log.Count("SimulatedAdsPlugin: ignoring a message"), 5u);
    EXPECT_TRUE(listener_->messages().empty());
    // Ignored messages are kept as well: five bad ones and three commands make eight.
    EXPECT_EQ(plugin_->receivedMessages().size(), 8u);
}

// A command sent from inside a reply (on the plugin's thread) waits for the next tick too.
TEST_F(SimulatedAdsPluginTest, ListenerMayCallBackIntoThePluginFromItsThread) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 0.01});
    // The hook is set before the first command, because Invoke reads it on the plugin's thread and
    // this assignment takes no lock.
    listener_->onMessage = [activity](const std::string&) {
        activity.Call("receiveHostMessage", R"({"cmd":"10"})");
    };
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    plugin_->AdvanceClock(0);
    ASSERT_TRUE(plugin_->currentAd().has_value());
    // The step passes the advert's 0.01 seconds, so the reply is delivered and the hook sends
    // command 10 within this very tick; the banner stays hidden until the next one.
    plugin_->AdvanceClock(0.02);
    ASSERT_EQ(listener_->messages().size(), 1u);
    EXPECT_FALSE(plugin_->bannerVisible());
    plugin_->AdvanceClock(0);
    EXPECT_TRUE(plugin_->bannerVisible());
}

TEST_F(SimulatedAdsPluginTest, SetListenerChecksTheInterface) {
    // Connect is not used here, since it would already have set a valid listener.
    plugin_ = SimulatedAdsPlugin::Install({});
    JavaObject activity = plugin_->activity();
    auto stranger = std::make_shared<JavaProxy>("com.example.OtherListener");
    EXPECT_FALSE(activity.Call("setListener", stranger).ok());
    // A null proxy and a plain string are refused as failed calls, and none of the refusals keeps
    // the right listener from being accepted afterwards.
    EXPECT_FALSE(activity.Call("setListener", std::shared_ptr<JavaProxy>()).ok());
    EXPECT_FALSE(activity.Call("setListener", "text").ok());
    EXPECT_TRUE(activity.Call("setListener", listener_).ok());
}

TEST_F(SimulatedAdsPluginTest, UsingTheActivityAfterUninstallFailsWithoutACrash) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    plugin_->AdvanceClock(0);
    ASSERT_TRUE(plugin_->currentAd().has_value());
    // The test gives up its own share first, so that only the activity handle is left after
    // Uninstall; that handle must report an error and not reach a destroyed plugin.
    plugin_.reset();
    SimulatedAdsPlugin::Uninstall();  // joins the worker; the advert is dropped unanswered
    JavaCallResult r = activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("the ads plugin is gone"), std::string::npos);
    EXPECT_TRUE(listener_->messages().empty());
}

TEST_F(SimulatedAdsPluginTest, ModeNames) {
    SimulatedAdsMode mode = SimulatedAdsMode::Simulate;
    for (SimulatedAdsMode m :
         {SimulatedAdsMode::Simulate, SimulatedAdsMode::Off, SimulatedAdsMode::Fail}) {
        // Each name is parsed back into the same variable, so the round trip also shows that a
        // successful parse overwrites it.
        EXPECT_TRUE(ParseSimulatedAdsMode(SimulatedAdsModeName(m), mode));
        EXPECT_EQ(mode, m);
    }
    EXPECT_FALSE(ParseSimulatedAdsMode("loud", mode));
    // A failed parse leaves the output alone: it still holds Fail, the last mode of the loop
    // above, so this check depends on that order.
    EXPECT_EQ(mode, SimulatedAdsMode::Fail);
}

}  // namespace
}  // namespace engine
