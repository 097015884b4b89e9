// VelaNativeSdk: a frame system that delivers the native SDK's ready message once.
#include "sdk/native/vela_native_sdk.h"

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Corvane::Plugins::Vela {
namespace {

constexpr const char* kEventSystemObject = "VelaEventSystem";
constexpr const char* kReadyMessage = "OnVelaReady";

class NativeSdkSystem : public engine::FrameSystem {
  public:
    // After scene operations and input, so an event system created by the scene that just
    // loaded is there to hear it.
    int order() const override { return 20; }

    void BeginFrame() override {
        // The loop went back to frame zero (tests): start over.
        if (engine::Time::frameCount < lastFrame_) Reset();
        lastFrame_ = engine::Time::frameCount;
        if (sent_ || !VelaNativeSdk::settings().sendReady) return;
        if (engine::Time::unscaledTime < VelaNativeSdk::settings().readyDelaySeconds) return;
        // The message waits for its receiver: the event system may be created a little later
        // than the delay, and a ready message sent to nobody would be lost for the whole run.
        engine::GameObject* receiver = engine::GameObject::Find(kEventSystemObject);
        if (!receiver) return;
        sent_ = true;
        engine::Log::Info("VelaNativeSdk: sending OnVelaReady to VelaEventSystem");
        receiver->SendMessage(kReadyMessage);
    }

    void Reset() {
        sent_ = false;
        lastFrame_ = 0;
    }
    bool sent() const { return sent_; }

  private:
    bool sent_ = false;
    int lastFrame_ = 0;
};

NativeSdkSystem g_nativeSdk;

}  // namespace

VelaNativeSdk::Settings& VelaNativeSdk::settings() {
    static Settings settings;
    return settings;
}

void VelaNativeSdk::Install() {
    engine::FrameLoop::Get().AddSystem(&g_nativeSdk);
}

bool VelaNativeSdk::readySent() {
    return g_nativeSdk.sent();
}

void VelaNativeSdk::Reset() {
    g_nativeSdk.Reset();
}

}  // namespace Corvane::Plugins::Vela
