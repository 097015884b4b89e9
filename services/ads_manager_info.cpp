// AdsManagerInfo: commands to the channel plugin, its replies, and the switch-state request.
#include "services/ads_manager_info.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/object_ptr.h"
#include "engine/net/web_request.h"
#include "engine/platform/json.h"
#include "engine/scene/component_registry.h"
#include "services/const.h"
#include "services/vela_wrapper.h"

namespace Corvane {
namespace {

// The one slot that Instance, InstanceIfAny, Awake and OnDestroy share. As a function-local static
// it is built on first use, so it does not depend on the order in which other files' statics are
// set up.
engine::ObjectPtr<AdsManagerInfo>& InstanceSlot() {
    static engine::ObjectPtr<AdsManagerInfo> instance;
    return instance;
}

// A fixed ASCII set: unlike std::isspace, the answer does not change with the C locale, and
// negative char values are allowed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The decimal text of a JSON value that must be a string holding an integer.
std::optional<int> IntegerString(const engine::Json& value) {
    // A bare JSON number counts as no value: "1" in quotes gives 1, an unquoted 1 gives nullopt.
    if (!value.is_string()) return std::nullopt;
    return AdsManagerInfo::ParseDecimalInt(value.get_ref<const std::string&>());
}

}  // namespace

AdsManagerInfo* AdsManagerInfo::InstanceIfAny() {
    return InstanceSlot().get();
}

AdsManagerInfo* AdsManagerInfo::Instance() {
    if (AdsManagerInfo* bridge = InstanceIfAny()) return bridge;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    return go->AddComponent<AdsManagerInfo>();  // Awake registers it
}

void AdsManagerInfo::Awake() {
    // Registered before the early returns below, so Instance() finds this object even when adverts
    // are off and does not create another.
    InstanceSlot() = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    if (!isOpen) return;
    if (!engine::JavaRegistry::IsRegistered(kPlayerClass)) {
        // No channel plugin in this process (the desktop build unless adverts are simulated):
        // said once; every command is then dropped and the game runs without adverts.
        engine::Log::Info("AdsManagerInfo: no channel advertising plugin, adverts off");
        // The init command goes nowhere here because jc is still empty, but hasInit becomes true
        // all the same.
        checkInit();
        return;
    }
    jc.emplace(kPlayerClass);
    jo = jc->GetStatic<engine::JavaObject>(kCurrentActivity);
    // The listener shares the inbox that DrainReplies empties. It is set before checkInit sends
    // the first command, so a reply to that command already has somewhere to go.
    listener_ = std::make_shared<ExActivityListener>(inbox_);
    jo.Call("setListener", std::static_pointer_cast<engine::JavaProxy>(listener_));
    checkInit();
}

void AdsManagerInfo::OnDestroy() {
    // Clears the slot only while it still points here; if a newer instance has registered itself,
    // its entry must survive this one's destruction.
    if (InstanceSlot().get() == this) InstanceSlot() = nullptr;
}

void AdsManagerInfo::Update() {
    DrainReplies();
}

void AdsManagerInfo::DrainReplies() {
    for (std::string& message : inbox_->TakeAll()) {
        engine::Log::Info("==============" + message);
        ReceiveJavaMessage(message);
    }
}

void AdsManagerInfo::checkInit() {
    engine::Log::Info(std::string("==================================checkInit ") +
                      (hasInit ? "True" : "False"));
    if (hasInit) return;
    // Set before sending, so one attempt is all that is made, whether or not the plugin receives
    // it. The "exit" value is therefore the one forceToExit has now; a change made later by
    // ApplySwitchStateAnswer is not sent from here.
    hasInit = true;
    sendToNative({{"cmd", std::to_string(Const::NATIVE_CMD_INIT_AD)},
                  {"exit", Const::forceToExit ? "1" : "0"}});
}

void AdsManagerInfo::sendToNative(const CommandMap& map) {
    // Values go out as JSON strings, numbers included, the same form DecodeReply demands of the
    // replies.
    engine::Json json = engine::Json::object();
    for (const auto& [key, value] : map) json[key] = value;
    if (!jc) return;  // no plugin: nothing to send to (said once at creation)
    // A failed call (the plugin went away) is logged by the bridge; the game carries on.
    jo.Call("receiveHostMessage", engine::DumpJson(json));
}

// Rewarded videos and HideBanner still reach the plugin when the purchase is owned. The code is
// tested first, so ownership is looked up just for the two kinds it affects.
bool AdsManagerInfo::RemovedByNoAds(int code) {
    return (code == Const::CMD_SHOW_INTERSTITIAL || code == Const::CMD_SHOW_BANNER) &&
           VelaWrapper::NoAdsOwned();
}

void AdsManagerInfo::SendCommand(int code, Callback onSuccessful) {
    if (!isOpen) return;
    // At most one command's callback is pending: each new command, HideBanner included, drops the
    // former callback even when it brings none of its own. With isOpen false the method has
    // already returned and the former callback stays.
    onRewardedSuccessful.RemoveAllListeners();
    if (onSuccessful) onRewardedSuccessful.AddListener(std::move(onSuccessful));
    if (RemovedByNoAds(code)) {
        // The player paid for no adverts: the request is answered "not shown" at once, as the
        // plugin's flag "0" would be, so its callback does not run.
        engine::Log::Info("AdsManagerInfo: no-ads purchase owned, advert not shown (cmd " +
                          std::to_string(code) + ")");
        return;
    }
    sendToNative({{"cmd", std::to_string(code)}});
}

void AdsManagerInfo::PlayAdsVideo(Callback f) {
    SendCommand(Const::CMD_SHOW_VIEDO, std::move(f));
}
void AdsManagerInfo::AddInsertScreenAds(Callback f) {
    SendCommand(Const::CMD_SHOW_INTERSTITIAL, std::move(f));
}
void AdsManagerInfo::ShowBanner(Callback f) {
    SendCommand(Const::CMD_SHOW_BANNER, std::move(f));
}
void AdsManagerInfo::HideBanner(Callback f) {
    SendCommand(Const::CMD_HIDE_BANNER, std::move(f));
}

void AdsManagerInfo::RunAndClearCallback() {
    // Cleared before it runs, so a callback that sends a new command keeps its new callback.
    engine::Event<> callback = std::move(onRewardedSuccessful);
    // A moved-from event may still hold listeners, so it is emptied explicitly; otherwise the same
    // callback could run again on the next reply.
    onRewardedSuccessful.RemoveAllListeners();
    callback.Invoke();
}

// Reached both from DrainReplies and by message name. The callback runs for a video or
// interstitial close whose flag is FLAG_TRUE; other readable replies are ignored and leave the
// callback in place.
void AdsManagerInfo::ReceiveJavaMessage(const std::string& mes) {
    auto reply = DecodeReply(mes);
    if (!reply) {
        engine::Log::Error("======================ReceiveJavaMessage erro " + mes);
        return;
    }
    auto cmd = reply->find("cmd");
    if (cmd == reply->end()) return;
    std::optional<int> code = ParseDecimalInt(cmd->second);
    if (!code || (*code != Const::CMD_CLOSE_VIEDO && *code != Const::CMD_CLOSE_INTERSTITIAL))
        return;
    auto flag = reply->find(Const::FLAG);
    if (flag != reply->end() && flag->second == Const::FLAG_TRUE) RunAndClearCallback();
}

// Runs the pending callback at once, with no command code or flag to check.
void AdsManagerInfo::ReceiveVideoReward() {
    RunAndClearCallback();
}

void AdsManagerInfo::RegisterMessages(engine::MessageTable& table) {
    table.Add("ReceiveJavaMessage", &AdsManagerInfo::ReceiveJavaMessage,
              engine::MessageVisibility::Public);
    table.Add("ReceiveVideoReward", &AdsManagerInfo::ReceiveVideoReward,
              engine::MessageVisibility::NonPublic);
}

// All or nothing: one value that is not a string rejects the whole reply, so {"cmd":"5","n":2}
// gives nullopt. An empty object gives an empty map, which ReceiveJavaMessage ignores for want of
// "cmd".
std::optional<std::map<std::string, std::string>> AdsManagerInfo::DecodeReply(
    std::string_view mes) {
    engine::Json json;
    std::string error;
    if (mes.empty() || !engine::ParseJson(mes, json, error) || !json.is_object())
        return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) return std::nullopt;
        out[key] = value.get<std::string>();
    }
    return out;
}

// Trims outer white space, takes at most one sign, then requires digits to the end. " -12 " gives
// -12 and "+7" gives 7; "", "-", "1 2" and "1.0" give nullopt.
std::optional<int> AdsManagerInfo::ParseDecimalInt(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit so that a long text cannot overflow the 64-bit value. The extra
        // 1 lets the magnitude of the smallest int through: with a 32-bit int, "-2147483648"
        // passes here and is accepted below, while "2147483648" passes here and is refused by the
        // range check.
        if (value > int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

namespace {
// The routine's steps live outside the coroutine body: GCC 12 mishandles some temporaries and
// early returns inside coroutines.
std::shared_ptr<engine::WebRequest> StartSwitchStateRequest() {
    engine::FormFields fields{{"gameid", std::to_string(Const::GAME_ID)},
                              {"platid", std::to_string(Const::PLAT_ID)},
                              {"versionnumber", std::to_string(Const::VERSION_CODE)}};
    auto request = engine::WebRequest::PostForm(Const::ServerUrl(), fields);
    request->SendWebRequest();
    return request;
}

void HandleSwitchStateResponse(const engine::WebRequest& request) {
    // A failed transfer leaves the switches as they were.
    if (!request.error().empty()) {
        engine::Log::Info(request.error());
        return;
    }
    engine::Log::Info("===================" + request.text());
    AdsManagerInfo::ApplySwitchStateAnswer(request.text());
}
}  // namespace

// Suspends until the transfer is done, then applies the answer. The outcome is not passed back to
// the caller.
engine::Coroutine AdsManagerInfo::RequestServer() {
    std::shared_ptr<engine::WebRequest> request = StartSwitchStateRequest();
    // The predicate holds a plain pointer: `request` keeps the transfer alive, and GCC 12 releases
    // objects captured by a temporary inside a co_await expression once too often.
    engine::WebRequest* transfer = request.get();
    co_await engine::Until([transfer] { return transfer->isDone(); });
    HandleSwitchStateResponse(*request);
}

// The body is JSON encoded twice: a JSON string whose text is itself a JSON object. The first
// parse yields, say, the text {"status":"1"}, the second the object; with no "data" in it, adShow
// becomes true and the result is Applied. A body that is directly an object gives NotAString.
AdsManagerInfo::SwitchStateOutcome AdsManagerInfo::ApplySwitchStateAnswer(const std::string& body) {
    engine::Json outer, answer;
    std::string error;
    if (!engine::ParseJson(body, outer, error) || !outer.is_string())
        return SwitchStateOutcome::NotAString;
    if (!engine::ParseJson(outer.get_ref<const std::string&>(), answer, error) ||
        !answer.is_object()) {
        engine::Log::Warning("RequestServer: the switch-state answer is not a JSON object");
        return SwitchStateOutcome::NotAnObject;
    }
    auto status = answer.find("status");
    if (status == answer.end()) return SwitchStateOutcome::Unchanged;
    std::optional<int> code = IntegerString(*status);
    if (!code) {
        engine::Log::Error("RequestServer: the switch-state status is not an integer string: " +
                           engine::DumpJson(*status));
        return SwitchStateOutcome::Malformed;
    }
    if (*code != 1) return SwitchStateOutcome::Unchanged;
    // Set before "data" is examined, so it stays true even when Malformed is returned below.
    // Another status does not set it back to false.
    Const::adShow = true;

    auto data = answer.find("data");
    if (data == answer.end()) return SwitchStateOutcome::Applied;
    if (!data->is_object()) {
        engine::Log::Error("RequestServer: the switch-state data is not an object");
        return SwitchStateOutcome::Malformed;
    }
    struct Switch {
        const char* code;
        bool* value;
    };
    const Switch switches[] = {{"1002", &Const::permanent_banner},
                               {"1011", &Const::forceToExit},
                               {"1014", &Const::autoVedio}};
    // Switches are written one by one in table order, with no rollback. If "1002" holds
    // {"status":"1"} and "1011" holds {"status":1}, permanent_banner becomes true, then Malformed
    // is returned and "1014" is not looked at.
    for (const Switch& s : switches) {
        auto entry = data->find(s.code);
        // A switch the answer does not mention keeps its present value.
        if (entry == data->end()) continue;
        // Stays empty both for an entry that is not an object and for a missing or unreadable
        // status. A readable status other than 1, such as "0", turns the switch off.
        std::optional<int> on;
        if (entry->is_object()) {
            auto st = entry->find("status");
            if (st != entry->end()) on = IntegerString(*st);
        }
        if (!on) {
            engine::Log::Error(std::string("RequestServer: the switch-state entry ") + s.code +
                               " has no integer status string");
            return SwitchStateOutcome::Malformed;
        }
        *s.value = *on == 1;
    }
    return SwitchStateOutcome::Applied;
}

ENGINE_REGISTER_COMPONENT(AdsManagerInfo);

}  // namespace Corvane
