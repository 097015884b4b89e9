// Fuzzes what the channel plugin and the switch-state server send: any reply text reaching the
// bridge and any answer body reaching the switch-state decoder is handled or logged, never a
// crash. The first byte picks the target; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/engine_runtime.h"
#include "services/ads_manager_info.h"
#include "services/const.h"

namespace {

Corvane::AdsManagerInfo* Bridge() {
    static Corvane::AdsManagerInfo* bridge = [] {
        engine::Log::SetEchoToStderr(false);
        engine::EngineRuntime::Init();
        // No plugin is registered: the bridge logs that once and still takes replies.
        return engine::GameObject::Create("AdsManagerInfo")
            ->AddComponent<Corvane::AdsManagerInfo>();
    }();
    return bridge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Corvane::AdsManagerInfo* bridge = Bridge();
    if (data[0] & 1) {
        int runs = 0;
        bridge->PlayAdsVideo([&runs] { ++runs; });
        bridge->ReceiveJavaMessage(text);
        // The callback runs only for a decodable close reply with flag "1".
        auto reply = Corvane::AdsManagerInfo::DecodeReply(text);
        if (runs > 1) __builtin_trap();
        if (runs == 1 && (!reply || reply->count("flag") == 0 || reply->at("flag") != "1"))
            __builtin_trap();
        // And the same text through the plugin's thread entry and the frame's drain.
        bridge->inbox()->Push(text);
        bridge->DrainReplies();
        bridge->PlayAdsVideo(nullptr);
    } else {
        Corvane::Const::ResetSwitches();
        Corvane::AdsManagerInfo::ApplySwitchStateAnswer(text);
    }
    return 0;
}
