// The simulated store-channel ads plugin: a command queue and advert state shared with a worker
// thread that makes every decision and sends every reply.
#include "engine/platform/simulated_ads_plugin.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/json.h"

namespace engine {

bool SimulatedAdsPlugin::ParseCommand(std::string_view message, int& cmd, std::string& error) {
    Json j;
    if (!ParseJson(message, j, error, kMaxCommandBytes, kMaxCommandDepth)) return false;
    const std::string* text = StringAt(j, "cmd");
    if (!text) {
        error = j.is_object() ? "\"cmd\" is missing or not text" : "not a JSON object";
        return false;
    }
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), cmd);
    if (ec != std::errc() || end != text->data() + text->size()) {
        error = "\"cmd\" is not a whole number";
        return false;
    }
    return true;
}

bool ParseSimulatedAdsMode(std::string_view text, SimulatedAdsMode& mode) {
    if (text == "simulate") {
        mode = SimulatedAdsMode::Simulate;
    } else if (text == "off") {
        mode = SimulatedAdsMode::Off;
    } else if (text == "fail") {
        mode = SimulatedAdsMode::Fail;
    } else {
        return false;
    }
    return true;
}

const char* SimulatedAdsModeName(SimulatedAdsMode mode) {
    switch (mode) {
        case SimulatedAdsMode::Simulate:
            return "simulate";
        case SimulatedAdsMode::Off:
            return "off";
        case SimulatedAdsMode::Fail:
            return "fail";
    }
    return "simulate";
}

// Everything the activity's methods and the worker share. The worker holds its own reference, so
// the core outlives a plugin destroyed from inside a reply (the worker then just stops).
//
// The worker acts only on a tick of the plugin's clock: a tick first closes an advert whose time
// is up, then handles every command and tap that arrived before it, in arrival order, sends the
// replies, and only then lets AdvanceClock return. Commands and taps therefore take effect at
// the next frame's start whatever the threads' timing, and a reply is in the game's inbox
// before the update of the frame it belongs to.
struct SimulatedAdsPlugin::Core {
    explicit Core(SimulatedAdsSettings s) : settings(s) {}

    struct Event {
        bool tap = false;     // a close asked for by a tap or the back key
        std::string message;  // else a command
    };

    const SimulatedAdsSettings settings;
    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker: a tick asked for, or stop
    std::condition_variable done;  // AdvanceClock: the tick's work is finished
    std::deque<Event> events;      // waiting for the next tick
    bool stopping = false;
    std::shared_ptr<JavaProxy> listener;
    std::optional<SimulatedAd> ad;
    double now = 0;         // the plugin's clock: game seconds
    double adDeadline = 0;  // on that clock
    uint64_t ticksAsked = 0, ticksDone = 0;
    bool tapQueued = false;
    bool banner = false;
    bool init = false;
    std::vector<std::string> received;
    std::vector<std::string> replies;
    std::thread::id threadId;

    // The work of one tick is due: an event waits, or the advert's time is up.
    bool WorkDue() const { return !events.empty() || (ad && now >= adDeadline); }

    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (ticksDone == ticksAsked) {
                wake.wait(lock);
                continue;
            }
            Tick(lock);
        }
    }

    // The work of the last tick asked for, with the lock held (let go while the replies go out).
    void Tick(std::unique_lock<std::mutex>& lock) {
        const uint64_t tick = ticksAsked;
        std::vector<std::string> out;
        if (ad && now >= adDeadline) out.push_back(CloseAd());
        std::deque<Event> batch = std::exchange(events, {});
        for (const Event& e : batch) {
            if (e.tap) {
                tapQueued = false;
                if (ad) out.push_back(CloseAd());
            } else {
                for (std::string& reply : Handle(e.message)) out.push_back(std::move(reply));
            }
        }
        lock.unlock();
        for (const std::string& reply : out) Send(reply);
        lock.lock();
        ticksDone = tick;
        done.notify_all();
    }

    // A build without threads (the browser's) has no worker: AdvanceClock does the tick itself.
    bool inlineTicks = false;

    static std::string Reply(int cmd, bool flag) {
        nlohmann::ordered_json j;
        j["cmd"] = std::to_string(cmd);
        j["flag"] = flag ? "1" : "0";
        return j.dump();
    }

    // With the lock held: takes the advert down and gives its close reply.
    std::string CloseAd() {
        const int closeCmd = ad->cmd == 6 ? 8 : 9;
        Log::Info("SimulatedAdsPlugin: " + ad->kind + " closed");
        ad.reset();
        return Reply(closeCmd, true);
    }

    // Called with the lock held; returns the replies to send once it is released.
    std::vector<std::string> Handle(const std::string& message) {
        int cmd = 0;
        std::string why;
        if (!SimulatedAdsPlugin::ParseCommand(message, cmd, why)) {
            Log::Warning("SimulatedAdsPlugin: ignoring a message that is not a command (" + why +
                         "): " + SanitizeUtf8(message.substr(0, 200)));
            return {};
        }
        switch (cmd) {
            case 2:
                init = true;
                return {};
            case 6:
            case 7: {
                const int closeCmd = cmd == 6 ? 8 : 9;
                if (settings.mode == SimulatedAdsMode::Fail || ad) return {Reply(closeCmd, false)};
                SimulatedAd shown;
                shown.cmd = cmd;
                shown.kind = cmd == 6 ? "rewarded video" : "interstitial";
                shown.label = cmd == 6 ? "Advertisement (simulated rewarded video)"
                                       : "Advertisement (simulated interstitial)";
                shown.shownAt = now;
                adDeadline = now + settings.adSeconds;
                Log::Info("SimulatedAdsPlugin: showing " + shown.kind);
                ad = std::move(shown);
                return {};
            }
            case 10:
                banner = true;
                return {};
            case 11:
                banner = false;
                return {};
            default:
                return {};
        }
    }

    // Without the lock: the listener is game code and may call back into the activity.
    void Send(const std::string& reply) {
        std::shared_ptr<JavaProxy> to;
        {
            std::lock_guard lock(mutex);
            replies.push_back(reply);
            to = listener;
        }
        if (!to) {
            Log::Warning("SimulatedAdsPlugin: no listener for reply " + reply);
            return;
        }
        to->Dispatch(kListenerMethod, {JavaValue(reply)});
    }
};

std::shared_ptr<SimulatedAdsPlugin> SimulatedAdsPlugin::Create(
    const SimulatedAdsSettings& settings) {
    std::shared_ptr<SimulatedAdsPlugin> plugin(new SimulatedAdsPlugin);
    plugin->settings_ = settings;
    if (plugin->settings_.mode == SimulatedAdsMode::Off) {
        plugin->settings_.mode = SimulatedAdsMode::Simulate;
    }
    plugin->core_ = std::make_shared<Core>(plugin->settings_);

    std::weak_ptr<Core> weak = plugin->core_;
    auto activity = std::make_shared<JavaInstance>(kPlayerClass);
    auto lockCore = [weak](const char* method) {
        std::shared_ptr<Core> core = weak.lock();
        if (!core) {
            throw JavaException(std::string("java.lang.IllegalStateException: ") + method +
                                ": the ads plugin is gone");
        }
        return core;
    };
    activity->DefineMethod("setListener", [lockCore](const JavaArgs& args) -> JavaValue {
        const auto& proxy = JavaArg<std::shared_ptr<JavaProxy>>(args, 0, "setListener");
        if (!proxy) throw JavaException("java.lang.NullPointerException: setListener(null)");
        if (proxy->interfaceName() != kListenerInterface) {
            throw JavaException("java.lang.ClassCastException: setListener needs a " +
                                std::string(kListenerInterface) + ", got " +
                                proxy->interfaceName());
        }
        std::shared_ptr<Core> core = lockCore("setListener");
        std::lock_guard lock(core->mutex);
        core->listener = proxy;
        return {};
    });
    activity->DefineMethod("receiveHostMessage", [lockCore](const JavaArgs& args) -> JavaValue {
        const auto& text = JavaArg<std::string>(args, 0, "receiveHostMessage");
        std::shared_ptr<Core> core = lockCore("receiveHostMessage");
        std::lock_guard lock(core->mutex);
        if (core->stopping) {
            throw JavaException(
                "java.lang.IllegalStateException: receiveHostMessage: the ads plugin has "
                "stopped");
        }
        core->received.push_back(text);
        core->events.push_back({false, text});  // handled at the next tick
        return {};
    });
    plugin->activity_ = JavaObject(std::move(activity));

    std::shared_ptr<Core> core = plugin->core_;
    {
        // threadId is readable as soon as Create returns.
        std::unique_lock lock(core->mutex);
#ifdef __EMSCRIPTEN__
        core->inlineTicks = true;
        core->threadId = std::this_thread::get_id();
#else
        plugin->worker_ = std::thread([core] { core->Run(); });
        core->threadId = plugin->worker_.get_id();
#endif
    }
    return plugin;
}

SimulatedAdsPlugin::~SimulatedAdsPlugin() {
    Stop();
}

void SimulatedAdsPlugin::Stop() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        core_->ad.reset();
    }
    core_->wake.notify_all();
    core_->done.notify_all();
    if (!worker_.joinable()) return;
    // Destroyed from inside a reply on the worker itself: it leaves its loop on its own, holding
    // the core alive until then.
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach();
    } else {
        worker_.join();
    }
}

std::optional<SimulatedAd> SimulatedAdsPlugin::currentAd() const {
    std::lock_guard lock(core_->mutex);
    return core_->ad;
}

bool SimulatedAdsPlugin::bannerVisible() const {
    std::lock_guard lock(core_->mutex);
    return core_->banner;
}

bool SimulatedAdsPlugin::initialized() const {
    std::lock_guard lock(core_->mutex);
    return core_->init;
}

bool SimulatedAdsPlugin::CloseCurrentAd() {
    std::lock_guard lock(core_->mutex);
    if (!core_->ad || core_->tapQueued || core_->stopping) return false;
    core_->tapQueued = true;
    core_->events.push_back({true, {}});  // handled at the next tick
    return true;
}

void SimulatedAdsPlugin::AdvanceClock(double seconds) {
    if (!(seconds >= 0)) return;
    std::unique_lock lock(core_->mutex);
    core_->now += seconds;
    // A tick with nothing to do is only the clock moving: the worker is not woken for it.
    if (core_->stopping || !core_->WorkDue()) return;
    const uint64_t tick = ++core_->ticksAsked;
    if (core_->inlineTicks) {
        core_->Tick(lock);
        return;
    }
    core_->wake.notify_one();
    // The bound only matters if a listener stalls the worker; the game then goes on and hears
    // the replies later, and says so.
    constexpr auto kSafetyWait = std::chrono::seconds(10);
    if (!core_->done.wait_for(lock, kSafetyWait, [&] { return core_->ticksDone >= tick || core_->stopping; })) {
        lock.unlock();
        Log::Warning("SimulatedAdsPlugin: the plugin's thread did not answer within 10 s; going on without it");
    }
}

double SimulatedAdsPlugin::clockSeconds() const {
    std::lock_guard lock(core_->mutex);
    return core_->now;
}

std::vector<std::string> SimulatedAdsPlugin::receivedMessages() const {
    std::lock_guard lock(core_->mutex);
    return core_->received;
}

std::vector<std::string> SimulatedAdsPlugin::sentReplies() const {
    std::lock_guard lock(core_->mutex);
    return core_->replies;
}

std::thread::id SimulatedAdsPlugin::threadId() const {
    std::lock_guard lock(core_->mutex);
    return core_->threadId;
}

namespace {
// Moves the installed plugin's clock with the game's, first thing in every frame, so a close
// reply due this frame is in the game's inbox before its update.
class PluginClockSystem : public FrameSystem {
public:
    int order() const override { return -1000; }
    void BeginFrame() override {
        if (auto plugin = SimulatedAdsPlugin::Installed())
            plugin->AdvanceClock(static_cast<double>(Time::unscaledDeltaTime));
    }
};
PluginClockSystem g_pluginClock;

std::mutex& InstallMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<SimulatedAdsPlugin>& InstalledPlugin() {
    static std::shared_ptr<SimulatedAdsPlugin> plugin;
    return plugin;
}
}  // namespace

std::shared_ptr<SimulatedAdsPlugin> SimulatedAdsPlugin::Install(
    const SimulatedAdsSettings& settings) {
    Uninstall();
    if (settings.mode == SimulatedAdsMode::Off) {
        Log::Info("SimulatedAdsPlugin: off (no channel ads plugin)");
        return nullptr;
    }
    std::shared_ptr<SimulatedAdsPlugin> plugin = Create(settings);
    JavaClassDefinition player;
    JavaObject activity = plugin->activity();
    player.staticFields[kCurrentActivityField] = [activity] { return JavaValue(activity); };
    JavaRegistry::Register(kPlayerClass, std::move(player));
    FrameLoop::Get().AddSystem(&g_pluginClock);  // once: adding again changes nothing
    std::lock_guard lock(InstallMutex());
    InstalledPlugin() = plugin;
    return plugin;
}

void SimulatedAdsPlugin::Uninstall() {
    std::shared_ptr<SimulatedAdsPlugin> old;
    {
        std::lock_guard lock(InstallMutex());
        old = std::move(InstalledPlugin());
        InstalledPlugin().reset();
    }
    JavaRegistry::Unregister(kPlayerClass);
    // `old` is released here, outside the lock: its destructor joins the worker.
}

std::shared_ptr<SimulatedAdsPlugin> SimulatedAdsPlugin::Installed() {
    std::lock_guard lock(InstallMutex());
    return InstalledPlugin();
}

}  // namespace engine
