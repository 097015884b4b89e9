// VelaRewardedAdsComponent: lets a scene use the rewarded-video service without code: readiness,
// a show, and scene events for loaded, failed, shown and closed (with the reward decision).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/persistent_event.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

// Does nothing and answers false where the SDK manager or its rewarded-ads service is absent.
class VelaRewardedAdsComponent : public engine::Behaviour {
    ENGINE_COMPONENT(VelaRewardedAdsComponent)

  public:
    engine::PersistentEvent<> OnLoaded;
    engine::PersistentEvent<> OnFailed;
    engine::PersistentEvent<> OnShown;
    engine::PersistentEvent<bool> OnClosed;  // true: the player earned the reward

    bool IsReady();
    bool IsPlaying();
    // Shows an ad when one is ready.
    void Show();

    void Start() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnAdLoaded();
    void OnAdFailed();
    void OnAdWillShow();
    void OnAdClosed(bool shouldReward);

    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
