// The simulated store-channel ads plugin: a command queue and advert state shared with a worker
// thread that makes every decision and sends every reply.
#include "engine/platform/simulated_ads_plugin.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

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
struct SimulatedAdsPlugin::Core {
    explicit Core(SimulatedAdsSettings s) : settings(s) {}

    const SimulatedAdsSettings settings;
    mutable std::mutex mutex;
    std::condition_variable wake;    // the worker: a command, a close request, the clock, stop
    std::condition_variable closed;  // AdvanceClock: a close reply went out
    std::deque<std::string> queue;
    bool stopping = false;
    std::shared_ptr<JavaProxy> listener;
    std::optional<SimulatedAd> ad;
    double now = 0;         // the plugin's clock: game seconds
    double adDeadline = 0;  // on that clock
    uint64_t closesSent = 0;
    bool closeRequested = false;
    bool banner = false;
    bool init = false;
    std::vector<std::string> received;
    std::vector<std::string> replies;
    std::thread::id threadId;

    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (Work(lock)) continue;
            // Only a command, a tap, the game clock or Stop changes anything: real time does not.
            wake.wait(lock);
        }
    }

    // Does one piece of pending work (a command, a close that is due), with the lock held (it is
    // let go while a reply goes out). False when there is nothing to do.
    bool Work(std::unique_lock<std::mutex>& lock) {
        if (!queue.empty()) {
            std::string message = std::move(queue.front());
            queue.pop_front();
            std::vector<std::string> out = Handle(message);
            lock.unlock();
            for (const std::string& reply : out) Send(reply);
            lock.lock();
            return true;
        }
        if (ad && (closeRequested || now >= adDeadline)) {
            const int closeCmd = ad->cmd == 6 ? 8 : 9;
            Log::Info("SimulatedAdsPlugin: " + ad->kind + " closed");
            ad.reset();
            closeRequested = false;
            lock.unlock();
            Send(Reply(closeCmd, true));
            lock.lock();
            ++closesSent;
            closed.notify_all();
            return true;
        }
        return false;
    }

    // A build without threads (the browser's) has no worker: what it would do is done at once,
    // on the caller's thread, whenever it would have been woken.
    bool inlineWork = false;
    void WorkInline() {
        if (!inlineWork) return;
        std::unique_lock lock(mutex);
        while (!stopping && Work(lock)) {
        }
    }

    static std::string Reply(int cmd, bool flag) {
        nlohmann::ordered_json j;
        j["cmd"] = std::to_string(cmd);
        j["flag"] = flag ? "1" : "0";
        return j.dump();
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
                closeRequested = false;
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
        {
            std::lock_guard lock(core->mutex);
            if (core->stopping) {
                throw JavaException(
                    "java.lang.IllegalStateException: receiveHostMessage: the ads plugin has "
                    "stopped");
            }
            core->received.push_back(text);
            core->queue.push_back(text);
        }
        core->wake.notify_one();
        core->WorkInline();
        return {};
    });
    plugin->activity_ = JavaObject(std::move(activity));

    std::shared_ptr<Core> core = plugin->core_;
    {
        // threadId is readable as soon as Create returns.
        std::unique_lock lock(core->mutex);
#ifdef __EMSCRIPTEN__
        core->inlineWork = true;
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
    core_->closed.notify_all();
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
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->ad || core_->closeRequested) return false;
        core_->closeRequested = true;
    }
    core_->wake.notify_one();
    core_->WorkInline();
    return true;
}

void SimulatedAdsPlugin::AdvanceClock(double seconds) {
    if (!(seconds > 0)) return;
    std::unique_lock lock(core_->mutex);
    core_->now += seconds;
    const bool due = core_->ad && !core_->closeRequested && core_->now >= core_->adDeadline;
    const uint64_t before = core_->closesSent;
    core_->wake.notify_one();
    if (core_->inlineWork) {
        lock.unlock();
        core_->WorkInline();
        return;
    }
    if (!due) return;
    // The reply is on its way from the worker; waiting for it keeps the frame it lands in fixed.
    // The bound only matters if the listener stalls, and then the game just hears it later.
    constexpr auto kSafetyWait = std::chrono::seconds(1);
    core_->closed.wait_for(lock, kSafetyWait,
                           [&] { return core_->closesSent != before || core_->stopping; });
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
