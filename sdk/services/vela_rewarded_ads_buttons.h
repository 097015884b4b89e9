// VelaRewardedAdsButtons: the editor's rewarded-video simulator: a row of buttons that play the
// native side's part (will show, should reward, should not reward, close) while input to the game
// is blocked.
#pragma once

#include "engine/core/object_ptr.h"
#include "sdk/core/vela_singleton.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

// One per process (VelaSingleton), created on first use and kept across scenes. Main thread only.
class VelaRewardedAdsButtons : public VelaSingleton<VelaRewardedAdsButtons> {
    ENGINE_COMPONENT(VelaRewardedAdsButtons)

  public:
    static constexpr const char* kFullTypeName = "Corvane.Plugins.Vela.VelaRewardedAdsButtons";

    ~VelaRewardedAdsButtons() override;

    bool _visible = false;
    bool _adIsReady = false;  // the "AdIsReady" toggle: what debug mode reports as readiness
    bool _adIsPlaying = false;

    // Opens the simulator: playing, listening for the ad's close, input to the game blocked.
    void Show();
    void Hide() { _visible = false; }

    void OnGUI() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnAdClosed(bool rewarded);
    void SendToEventSystem(const char* message);

    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
