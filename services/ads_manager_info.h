// AdsManagerInfo: the game's end of the store channel's advertising plugin. Sends JSON commands to
// the plugin's activity through the Java bridge, takes the plugin's replies (which arrive on the
// plugin's thread) on the main thread once a frame, and runs the callback of the latest command
// when the plugin reports success. Also runs the channel's switch-state request.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/platform/java_bridge.h"
#include "services/ex_activity_listener.h"

namespace engine {
class MessageTable;
}

namespace Corvane {

class AdsManagerInfo : public engine::Behaviour {
    ENGINE_COMPONENT(AdsManagerInfo)
  public:
    using Callback = std::function<void()>;
    using CommandMap = std::vector<std::pair<std::string, std::string>>;  // keys in order

    // The Java class whose static field holds the current activity.
    static constexpr const char* kPlayerClass = "com.corvane.player.PlayerActivity";
    static constexpr const char* kCurrentActivity = "currentActivity";
    // The object made when the game asks for the bridge and no scene carries one.
    static constexpr const char* kObjectName = "AdsManagerInfo";

    // The bridge in use. When no bridge object exists yet (none in the loaded scenes), one is
    // made on a persistent object, so callers never get null.
    static AdsManagerInfo* Instance();
    // The bridge in use, or null; never creates one.
    static AdsManagerInfo* InstanceIfAny();

    // Handle of the Java player class (kept only to read the activity); empty until set up.
    std::optional<engine::JavaClass> jc;
    // The current activity; every command goes to it. Null when the plugin is missing, in
    // which case every command logs the bridge's error and nothing else happens.
    engine::JavaObject jo;
    bool hasInit = false;
    // The callback of the latest command: the command operations replace it outright; a
    // successful close reply runs it once and clears it.
    engine::Event<> onRewardedSuccessful;
    // Master switch; always true in this game.
    bool isOpen = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Sends the init command, once per run.
    void checkInit();
    // Serialises the map ({"cmd":"7"}, keys in order, no spaces) and hands it to the plugin.
    void sendToNative(const CommandMap& map);

    // Each replaces the stored callback and sends its command. While the no-ads purchase is
    // owned, the insert-screen advert and the banner are answered "not shown" without a command
    // (the callback does not run); the rewarded video, which the player asks for to earn a
    // reward, and hiding the banner still go out.
    void PlayAdsVideo(Callback onSuccessful);
    void AddInsertScreenAds(Callback onSuccessful);
    void ShowBanner(Callback onSuccessful);
    void HideBanner(Callback onSuccessful);
    // Whether the command shows an advert the no-ads purchase removes, and it is owned.
    static bool RemovedByNoAds(int code);

    // A plugin reply ({"cmd":"8","flag":"1"}). Main thread. Text that is not a JSON object of
    // strings is logged as an error and ignored.
    void ReceiveJavaMessage(const std::string& mes);

    // The switch-state request, a timed routine: start it with StartCoroutine. Its answer sets
    // Const's switches (ApplySwitchStateAnswer).
    engine::Coroutine RequestServer();

    // Replies taken from the inbox and handled so far this run (tests, state dumps).
    const std::shared_ptr<ExActivityListener::Inbox>& inbox() const { return inbox_; }
    // Handles the replies waiting in the inbox now (Update does this every frame).
    void DrainReplies();

    static void RegisterMessages(engine::MessageTable& table);

    // ---- decoding outside input; pure, never throw ----

    // A reply as a map of strings, or nullopt for empty text, null, or anything that is not a
    // JSON object whose values are all strings.
    static std::optional<std::map<std::string, std::string>> DecodeReply(std::string_view mes);
    // Decimal text as a 32-bit integer: optional surrounding white space and sign, digits only,
    // in range; nullopt otherwise.
    static std::optional<int> ParseDecimalInt(std::string_view text);

    enum class SwitchStateOutcome {
        NotAString,   // the body is not a JSON string: nothing changed
        NotAnObject,  // the string's content is not a JSON object: nothing changed
        Unchanged,    // no status, or a status other than 1
        Applied,      // status 1: adShow and the listed function switches set
        Malformed,    // a status that is not an integer string (or a malformed data entry):
                      // stopped there, switches set before it keep their values
    };
    // Applies a switch-state answer body to Const (see SwitchStateOutcome); logs what it refuses.
    static SwitchStateOutcome ApplySwitchStateAnswer(const std::string& body);

  private:
    void ReceiveVideoReward();
    void SendCommand(int code, Callback onSuccessful);
    void RunAndClearCallback();

    std::shared_ptr<ExActivityListener::Inbox> inbox_ =
        std::make_shared<ExActivityListener::Inbox>();
    std::shared_ptr<ExActivityListener> listener_;
};

}  // namespace Corvane
