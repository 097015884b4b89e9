// The desktop's stand-in for the store channel's Android advertising plugin: the current activity
// behind the Java bridge, taking JSON commands through receiveHostMessage and answering through the
// listener proxy given to setListener, from a worker thread of its own as the real plugin does.
//
// Commands ({"cmd":"<code>", ...}): 6 shows a rewarded video and 7 an interstitial, each as a
// labelled placeholder advert that closes after `adSeconds` of game time or when CloseCurrentAd is
// called (a tap on the overlay, the back key), and is then answered {"cmd":"8"|"9","flag":"1"};
// 2 (init) is noted, 10 and 11 show and hide the banner; other codes are accepted and ignored,
// with no reply. A show command while an advert is up is answered with flag "0". In fail mode no
// advert shows and every show command is answered with flag "0". Every decision and every reply
// is made on the plugin's thread (in a build without threads, the browser's, by AdvanceClock
// itself, on the same ticks).
//
// The plugin's clock is the game's, and the plugin acts only when that clock moves: it moves by
// AdvanceClock, which the installed plugin gets at the start of every frame (unscaled frame
// time, virtual in headless runs). Each such tick closes an advert whose time is up, then acts
// on every command and close request made since the last tick, in order, and returns once the
// worker has sent the replies. So a command or a tap in frame N shows or closes the advert at
// the start of frame N + 1, its reply is in the game's inbox before that frame's update, and a
// scripted run gives the same frames however loaded the machine is.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/java_bridge.h"

namespace engine {

enum class SimulatedAdsMode {
    Simulate,  // adverts show and complete (flag "1")
    Off,       // no plugin: the player class is not registered, so the bridge finds no class
    Fail,      // no advert shows; every reply carries flag "0"
};

// "simulate", "off", "fail"; false (mode unchanged) for anything else.
bool ParseSimulatedAdsMode(std::string_view text, SimulatedAdsMode& mode);
const char* SimulatedAdsModeName(SimulatedAdsMode mode);

struct SimulatedAdsSettings {
    SimulatedAdsMode mode = SimulatedAdsMode::Simulate;
    double adSeconds = 3.0;  // game seconds a placeholder advert stays up before it closes itself
};

// The placeholder advert on screen, for the overlay that draws it.
struct SimulatedAd {
    int cmd = 0;        // the command that showed it: 6 rewarded video, 7 interstitial
    std::string kind;   // "rewarded video" or "interstitial"
    std::string label;  // the text to draw on it
    double shownAt = 0;  // the plugin's clock (game seconds) when it came up
};

class SimulatedAdsPlugin {
public:
    // The player class whose static field holds the current activity, and that field's name.
    static constexpr const char* kPlayerClass = "com.corvane.player.PlayerActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    // The Java interface setListener expects; its one method is sendToHost(String).
    static constexpr const char* kListenerInterface = "com.qmrb.dlpk.kora.ExActivityListener";
    static constexpr const char* kListenerMethod = "sendToHost";

    // Makes the process's plugin per settings.mode, replacing any earlier one. Simulate and Fail
    // register kPlayerClass with kCurrentActivityField = this plugin's activity and return the
    // plugin; Off leaves kPlayerClass unregistered and returns nullptr.
    static std::shared_ptr<SimulatedAdsPlugin> Install(const SimulatedAdsSettings& settings = {});
    // Stops the installed plugin and unregisters kPlayerClass.
    static void Uninstall();
    // The installed plugin, or nullptr. Any thread.
    static std::shared_ptr<SimulatedAdsPlugin> Installed();

    // A plugin that is not registered anywhere: reach it through activity(). Its thread starts
    // here. The mode Off is treated as Simulate (Off only means "not installed").
    static std::shared_ptr<SimulatedAdsPlugin> Create(const SimulatedAdsSettings& settings = {});
    ~SimulatedAdsPlugin();  // Stop()
    SimulatedAdsPlugin(const SimulatedAdsPlugin&) = delete;
    SimulatedAdsPlugin& operator=(const SimulatedAdsPlugin&) = delete;

    // The activity object: methods setListener(JavaProxy) and receiveHostMessage(String).
    // Calls through it after the plugin is gone fail as Java exceptions, never crash.
    const JavaObject& activity() const { return activity_; }
    const SimulatedAdsSettings& settings() const { return settings_; }

    // All of these are thread-safe.
    std::optional<SimulatedAd> currentAd() const;
    bool bannerVisible() const;
    bool initialized() const;  // the init command (2) arrived
    // Asks to close the advert on screen (a tap, the back key): it closes, and the plugin thread
    // sends the close reply, at the next tick. False when no advert is up or a close is already
    // asked for.
    bool CloseCurrentAd();
    // A tick: moves the plugin's clock on by `seconds` (0 or more) of game time and does the
    // work that is due (see above), returning once the replies are sent (bounded by a safety
    // wait, should a listener stall the worker). The installed plugin is advanced by the frame
    // loop; a plugin made with Create is advanced by its owner.
    void AdvanceClock(double seconds);
    double clockSeconds() const;  // game seconds passed on the plugin's clock
    std::vector<std::string> receivedMessages() const;  // command texts, in arrival order
    std::vector<std::string> sentReplies() const;       // reply texts, in sending order
    std::thread::id threadId() const;                   // the plugin's worker thread

    // Stops and joins the worker; an advert still up is dropped without a reply, and later
    // commands fail as Java exceptions. Idempotent.
    void Stop();

    // Reads a command message ({"cmd": "6", ...}) under the same limits as other outside JSON:
    // false, with the reason, for anything longer than kMaxCommandBytes, nested deeper than
    // kMaxCommandDepth, or without a "cmd" text holding a whole number.
    static constexpr size_t kMaxCommandBytes = 64 * 1024;
    static constexpr int kMaxCommandDepth = 16;
    static bool ParseCommand(std::string_view message, int& cmd, std::string& error);

private:
    struct Core;
    SimulatedAdsPlugin() = default;

    SimulatedAdsSettings settings_;
    std::shared_ptr<Core> core_;
    JavaObject activity_;
    std::thread worker_;
};

}  // namespace engine
