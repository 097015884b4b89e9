// Fuzzes the native SDK's doors into the event system: messages by name, direct callbacks, queries
// by name and the synchronous bridge, with any names and any arguments, between frames. Nothing
// may crash, and once the overlay is closed every camera and canvas is as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/host_sync_delegate.h"
#include "sdk/events/vela_event_system.h"

using namespace Corvane::Plugins::Vela;

namespace {

// Reads the input as a sequence of operations: [door][name][length][argument bytes].
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t Byte() { return done() ? 0 : data_[at_++]; }
    std::string Text(size_t n) {
        n = std::min(n, size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::vector<std::string> HandlerNames(VelaEventSystem* events) {
    std::vector<std::string> names;
    if (const engine::MessageTable* table = events->messages())
        for (const engine::MessageEntry& e : table->entries()) names.push_back(e.name);
    return names;
}

struct Fixture {
    VelaEventSystem* events = nullptr;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasGroup* group = nullptr;
};

Fixture Build(bool debug) {
    engine::EngineRuntime::ResetForTests();
    VelaEventSystem::ResetForTests();
    engine::Log::ClearHistory();
    VelaMgr::Instance()->SetDebugMode(debug);
    Fixture f;
    f.events = VelaEventSystem::Instance();
    // The game's answer handlers, so the queries run all the way through.
    f.events->onGetSceneName.AddListener([] { return NullableString("main"); });
    f.events->onGetPriceString.AddListener(
        [](const std::string& id) { return NullableString(id); });
    f.events->onGetCurrencyBalance.AddListener(
        [](const std::string& id) { return static_cast<int>(id.size()); });
    f.events->onIsReadyForStoreSale.AddListener(
        [](const std::string& id) { return id.size() % 2 == 0; });
    f.events->onIsReadyForVCSale.AddListener(
        [](const std::string&, int amount, const std::string&) { return amount > 0; });
    // Subscribers make the handlers that skip work without them do it.
    f.events->OnCDPStoreChangeEvent.AddListener([](const std::vector<std::string>&, CDPReason) {});
    f.events->OnCDPUpdateEvent.AddListener([](const std::vector<std::string>&) {});
    f.events->onStorePurchase.AddListener([](const std::string&) {});
    f.events->onVCPurchase.AddListener([](const std::string&, int, const std::string&) {});
    f.events->OnRequestEngagementCompleteEvent.AddListener(
        [](const NullableString&, const VelaMap&) {});
    f.events->onRewardedAdDidClosedWithResultEvent.AddListener([](bool) {});
    f.events->onResumeEvent.AddListener([](AppLifeCycleResumeState) {});

    f.camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    f.camera->eventMask = 0x2A;
    f.canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    f.group = f.canvas->gameObject()->AddComponent<engine::CanvasGroup>();
    f.group->interactable = false;
    f.group->blocksRaycasts = true;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    engine::Application::platform = engine::RuntimePlatform::Android;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Fixture f = Build(in.Byte() & 1);
    static std::vector<std::string> names = HandlerNames(f.events);
    HostSyncDelegate bridge;

    for (int op = 0; op < 64 && !in.done(); ++op) {
        uint8_t door = in.Byte();
        uint8_t pick = in.Byte();
        std::string argument = in.Text(in.Byte() * 4u);
        // Mostly real handler names; otherwise a name made of input bytes.
        std::string name =
            pick < names.size() * 2 ? names[pick % names.size()] : in.Text(pick % 16);
        bool none = door & 0x80;
        NullableString message = none ? NullableString() : NullableString(argument);
        switch (door % 7) {
            case 0:
                if (engine::GameObject* go = engine::GameObject::Find("VelaEventSystem"))
                    go->SendMessage(name, argument);
                break;
            case 1:
                VelaEventSystem::VelaEventCallbackFromNative(name, message);
                break;
            case 2:
                VelaEventSystem::VelaEventCallbackFromNativeWithReturn(name, message);
                break;
            case 3:
                try {
                    bridge.sendSyncMessage(name, message);
                } catch (const std::exception&) {
                    // A handler's own exception reaches the native caller by design; none of
                    // the event system's handlers throws, so this must not happen.
                    __builtin_trap();
                }
                break;
            case 4:
                bridge.sendSyncMessageWithReturn(name, message);
                break;
            case 5:
                engine::FrameLoop::Get().Frame();
                break;
            case 6:
                if (VelaEventSystem* events = VelaEventSystem::LiveInstance())
                    events->PauseGameMusicEventNotification(pick, door & 0x40, argument);
                break;
        }
    }
    // Let the timed routines run out (the missing-close recovery waits seven frames).
    for (int i = 0; i < 8; ++i) engine::FrameLoop::Get().Frame();

    if (VelaEventSystem* events = VelaEventSystem::LiveInstance()) {
        engine::GameObject::Find("VelaEventSystem")->SendMessage("OnClosed", "{}");
        if (f.camera->eventMask != 0x2A || f.group->interactable || !f.group->blocksRaycasts)
            __builtin_trap();
        (void)events;
    }
    // Nothing outlives the input: the process's static tear-down order is not this target's.
    engine::EngineRuntime::ResetForTests();
    VelaEventSystem::ResetForTests();
    return 0;
}
