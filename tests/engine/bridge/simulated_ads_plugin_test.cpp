// The simulated channel ads plugin behind the Java bridge: replies come from its own thread, in
// each mode, with adverts closed by the game clock or by a tap, never by real time.
#include "engine/platform/simulated_ads_plugin.h"

#include <gtest/gtest.h>

#include <chrono>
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
    // The name given to the base class is what setListener checks: a JavaProxy built with another
    // interface name is refused in SetListenerChecksTheInterface.
    RecordingListener() : JavaProxy(SimulatedAdsPlugin::kListenerInterface) {}

    // Runs on the plugin's thread while the test thread reads the results. The message and the
    // thread id are stored under one lock, so entry i of both lists describes the same call.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        // Other methods go to the base class and are not recorded, so the message count covers
        // replies only.
        if (method != SimulatedAdsPlugin::kListenerMethod) return JavaProxy::Invoke(method, args);
        std::function<void(const std::string&)> hook;
        const std::string message = JavaArg<std::string>(args, 0, method);
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
            threads_.push_back(std::this_thread::get_id());
            // The hook is copied under the lock but called after it is released. A hook may
            // therefore call messages() or threads(), which lock the same non-recursive mutex,
            // without deadlock.
            hook = onMessage;
        }
        changed_.notify_all();
        if (hook) hook(message);
        return {};
    }

    // Waits until `count` messages arrived; false after `limit`.
    bool WaitFor(size_t count, std::chrono::milliseconds limit = 5000ms) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a reply that came before this call counts at
        // once and a spurious wake-up does not. Extra messages also satisfy it, so tests that care
        // compare the whole list.
        return changed_.wait_for(lock, limit, [&] { return messages_.size() >= count; });
    }
    // Returns a copy, so the caller can compare it while the plugin's thread goes on appending.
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
    // Guards messages_ and threads_, which the plugin's thread writes and the test thread reads.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> messages_;
    std::vector<std::thread::id> threads_;
};

// Polls for plugin state that has no signal to wait on, such as currentAd(). The condition is
// tried before the deadline is looked at, so one that already holds returns without sleeping. The
// limit is real time and only keeps a broken test from hanging.
template <typename F>
bool Eventually(F condition, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Each test installs the plugin in the mode it needs, sends commands through the Java-side
// activity and reads the outcome from two places: plugin_ for state, listener_ for replies.
class SimulatedAdsPluginTest : public ::testing::Test {
protected:
    // The installed plugin is shared state, so it must go before the next test, also when an
    // ASSERT ended this one early. The Off mode test and the test that uninstalls by itself get
    // here with nothing installed.
    void TearDown() override { SimulatedAdsPlugin::Uninstall(); }

    // Installs the plugin and connects a listener the way the game's bridge does.
    JavaObject Connect(SimulatedAdsSettings settings) {
        // Installing comes first: without an installed plugin the player class cannot be found, as
        // the Off mode test shows.
        plugin_ = SimulatedAdsPlugin::Install(settings);
        JavaClass player(SimulatedAdsPlugin::kPlayerClass);
        JavaObject activity =
            player.GetStatic<JavaObject>(SimulatedAdsPlugin::kCurrentActivityField);
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns an object.
        EXPECT_TRUE(activity.Call("setListener", listener_).ok());
        return activity;
    }

    // The test's own reference to the plugin. The uninstall test resets it first, so that it does
    // not keep the plugin alive.
    std::shared_ptr<SimulatedAdsPlugin> plugin_;
    std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
};

// The advert would last 60 s of game time and nothing advances the clock here, so only
// CloseCurrentAd can end it.
TEST_F(SimulatedAdsPluginTest, InterstitialClosedByTapRepliesFromThePluginThread) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    ASSERT_TRUE(activity.Call("receiveHostMessage", R"({"cmd":"2","exit":"0"})").ok());
    ASSERT_TRUE(activity.Call("receiveHostMessage", R"({"cmd":"7"})").ok());
    ASSERT_TRUE(Eventually([&] { return plugin_->currentAd().has_value(); }));
    // No separate wait is needed: command 2 was sent before command 7, and the advert from command
    // 7 is already up.
    EXPECT_TRUE(plugin_->initialized());
    std::optional<SimulatedAd> ad = plugin_->currentAd();
    EXPECT_EQ(ad->cmd, 7);
    EXPECT_EQ(ad->kind, "interstitial");
    EXPECT_FALSE(ad->label.empty());
    EXPECT_TRUE(listener_->messages().empty());  // init gets no answer; the advert is still up

    EXPECT_TRUE(plugin_->CloseCurrentAd());
    // The reply is delivered by the plugin's thread, so it may arrive after CloseCurrentAd has
    // returned.
    ASSERT_TRUE(listener_->WaitFor(1));
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"9","flag":"1"})"});
    EXPECT_NE(listener_->threads()[0], std::this_thread::get_id());
    EXPECT_EQ(listener_->threads()[0], plugin_->threadId());
    EXPECT_FALSE(plugin_->currentAd().has_value());
    // With no advert up, a second close reports false and has nothing to answer.
    EXPECT_FALSE(plugin_->CloseCurrentAd());
}

TEST_F(SimulatedAdsPluginTest, AnAdvertClosesByItselfAfterItsGameTimeNotRealTime) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 0.05});
    // Command 6 is answered by 8, just as command 7 is answered by 9.
    activity.Call("receiveHostMessage", R"({"cmd":"6"})");
    ASSERT_TRUE(Eventually([&] { return plugin_->currentAd().has_value(); }));
    // Real time passing (a slow machine, a paused frame loop) closes nothing.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(listener_->messages().empty());
    EXPECT_TRUE(plugin_->currentAd().has_value());
    // 0.04 s is still short of the 0.05 s the advert lasts; the next step brings the clock to 0.06
    // s and past the end.
    plugin_->AdvanceClock(0.04);
    EXPECT_TRUE(plugin_->currentAd().has_value());
    // The step that reaches its end returns with the close reply already delivered.
    plugin_->AdvanceClock(0.02);
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"8","flag":"1"})"});
    EXPECT_NE(listener_->threads()[0], std::this_thread::get_id());
    EXPECT_FALSE(plugin_->currentAd().has_value());
    // The 200 ms slept above are not in the sum. The tolerance is there because 0.04 + 0.02 is not
    // exact in binary floating point.
    EXPECT_NEAR(plugin_->clockSeconds(), 0.06, 1e-9);
}

TEST_F(SimulatedAdsPluginTest, TheInstalledPluginRunsOnTheFrameLoopsClock) {
    FrameLoop& loop = FrameLoop::Get();
    // Each frame moves this clock by 1/60 s, however long the frame really takes.
    VirtualClock clock(1.0 / 60.0);
    loop.SetClock(&clock);
    loop.Reset();
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 1.0});
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    ASSERT_TRUE(Eventually([&] { return plugin_->currentAd().has_value(); }));
    const double shownAt = plugin_->currentAd()->shownAt;
    int frames = 0;
    // The cap of 120 frames, two seconds of game time, turns an advert that never closes into a
    // failure instead of an endless loop.
    while (listener_->messages().empty() && frames < 120) {
        loop.Frame();
        ++frames;
    }
    // One second of frames, whatever the machine did meanwhile: the same frame every run.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(listener_->messages(), std::vector<std::string>{R"({"cmd":"9","flag":"1"})"});
    EXPECT_NEAR(plugin_->clockSeconds() - shownAt, 1.0, 1.0 / 60.0);
    // The clock is a local variable, so the loop must let go of it before the test returns.
    loop.SetClock(nullptr);
    loop.Reset();
}

// No advert goes up in this mode, so the second show is not refused for overlapping the first;
// both fail on their own. The replies keep the order of the commands: 6 gives 8, then 7 gives 9.
TEST_F(SimulatedAdsPluginTest, FailModeAnswersEveryShowWithFlagZero) {
    JavaObject activity = Connect({SimulatedAdsMode::Fail, 60.0});
    activity.Call("receiveHostMessage", R"({"cmd":"6"})");
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    ASSERT_TRUE(listener_->WaitFor(2));
    EXPECT_EQ(listener_->messages(),
              (std::vector<std::string>{R"({"cmd":"8","flag":"0"})", R"({"cmd":"9","flag":"0"})"}));
    EXPECT_FALSE(plugin_->currentAd().has_value());
    for (std::thread::id id : listener_->threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(SimulatedAdsPluginTest, OffModeLeavesThePlayerClassMissing) {
    // The sink has to exist before the class lookup, or it would miss the error logged there.
    CaptureSink log;
    EXPECT_EQ(SimulatedAdsPlugin::Install({SimulatedAdsMode::Off, 1.0}), nullptr);
    EXPECT_EQ(SimulatedAdsPlugin::Installed(), nullptr);
    JavaClass player(SimulatedAdsPlugin::kPlayerClass);
    EXPECT_FALSE(player.ok());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ClassNotFoundException"));
}

TEST_F(SimulatedAdsPluginTest, ShowWhileAnAdvertIsUpIsRefusedAtOnce) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    ASSERT_TRUE(Eventually([&] { return plugin_->currentAd().has_value(); }));
    // Sent only once the first advert is known to be up, so the refusal can come from nothing but
    // the overlap.
    activity.Call("receiveHostMessage", R"({"cmd":"6"})");
    ASSERT_TRUE(listener_->WaitFor(1));
    EXPECT_EQ(listener_->messages()[0], R"({"cmd":"8","flag":"0"})");
    EXPECT_EQ(plugin_->currentAd()->cmd, 7);  // the first advert stays up
}

TEST_F(SimulatedAdsPluginTest, BannerAndIgnoredMessages) {
    CaptureSink log;
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    // In turn: empty text, text that is not JSON, a command given as a number instead of a string,
    // a command with a trailing letter, and an array instead of an object. The call still
    // succeeds, because ok() tells that the message was handed over, not that it was understood.
    for (const char* bad : {"", "not json", R"({"cmd":7})", R"({"cmd":"7x"})", R"([1])"}) {
        EXPECT_TRUE(activity.Call("receiveHostMessage", bad).ok()) << bad;
    }
    activity.Call("receiveHostMessage", R"({"cmd":"5"})");
    // Command 10 shows the banner and 11 hides it; neither is answered.
    activity.Call("receiveHostMessage", R"({"cmd":"10"})");
    ASSERT_TRUE(Eventually([&] { return plugin_->bannerVisible(); }));
    activity.Call("receiveHostMessage", R"({"cmd":"11"})");
    ASSERT_TRUE(Eventually([&] { return !plugin_->bannerVisible(); }));
    // Safe to count now, since the hidden banner proves that the last command was handled. The
    // five bad messages are logged as ignored and command 5 is not; with the three good commands,
    // eight were received.
    EXPECT_EQ(log.Count("SimulatedAdsPlugin: ignoring a message"), 5u);
    EXPECT_TRUE(listener_->messages().empty());
    EXPECT_EQ(plugin_->receivedMessages().size(), 8u);
}

TEST_F(SimulatedAdsPluginTest, ListenerMayCallBackIntoThePluginFromItsThread) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 0.01});
    // Runs on the plugin's thread, inside the delivery of a reply. If the plugin held a lock over
    // that delivery which receiveHostMessage also needs, this call would deadlock.
    listener_->onMessage = [activity](const std::string&) {
        activity.Call("receiveHostMessage", R"({"cmd":"10"})");
    };
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    ASSERT_TRUE(Eventually([&] { return plugin_->currentAd().has_value(); }));
    plugin_->AdvanceClock(0.02);
    ASSERT_TRUE(listener_->WaitFor(1));
    // The visible banner proves that the command sent from inside the callback was carried out.
    EXPECT_TRUE(Eventually([&] { return plugin_->bannerVisible(); }));
}

TEST_F(SimulatedAdsPluginTest, SetListenerChecksTheInterface) {
    plugin_ = SimulatedAdsPlugin::Install({});
    JavaObject activity = plugin_->activity();
    // Three ways to be refused: a proxy for another interface, a null proxy and an argument that
    // is no proxy at all. The valid listener is tried last, to show that the failures left the
    // plugin usable.
    auto stranger = std::make_shared<JavaProxy>("com.example.OtherListener");
    EXPECT_FALSE(activity.Call("setListener", stranger).ok());
    EXPECT_FALSE(activity.Call("setListener", std::shared_ptr<JavaProxy>()).ok());
    EXPECT_FALSE(activity.Call("setListener", "text").ok());
    EXPECT_TRUE(activity.Call("setListener", listener_).ok());
}

TEST_F(SimulatedAdsPluginTest, UsingTheActivityAfterUninstallFailsWithoutACrash) {
    JavaObject activity = Connect({SimulatedAdsMode::Simulate, 60.0});
    activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    ASSERT_TRUE(Eventually([&] { return plugin_->currentAd().has_value(); }));
    plugin_.reset();
    SimulatedAdsPlugin::Uninstall();  // joins the worker; the advert is dropped unanswered
    // The activity object outlives its plugin, so the call has to come back as an error result.
    JavaCallResult r = activity.Call("receiveHostMessage", R"({"cmd":"7"})");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("the ads plugin is gone"), std::string::npos);
    EXPECT_TRUE(listener_->messages().empty());
}

TEST_F(SimulatedAdsPluginTest, ModeNames) {
    SimulatedAdsMode mode = SimulatedAdsMode::Simulate;
    for (SimulatedAdsMode m :
         {SimulatedAdsMode::Simulate, SimulatedAdsMode::Off, SimulatedAdsMode::Fail}) {
        EXPECT_TRUE(ParseSimulatedAdsMode(SimulatedAdsModeName(m), mode));
        EXPECT_EQ(mode, m);
    }
    EXPECT_FALSE(ParseSimulatedAdsMode("loud", mode));
    // A failed parse leaves the output alone: it still holds Fail, the last mode of the loop
    // above.
    EXPECT_EQ(mode, SimulatedAdsMode::Fail);
}

}  // namespace
}  // namespace engine
