// VelaRewardedAdsComponent: subscriptions and forwarding to the rewarded-ads service.
#include "sdk/services/vela_rewarded_ads_component.h"

#include "engine/scene/component_registry.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_mgr_lookup.h"

namespace Corvane::Plugins::Vela {

namespace {
// Relays the shared event system's rewarded-ad events to the component's own scene events, and
// passes readiness, playing and show requests to the service. Start subscribes and keeps a handle;
// OnDestroy uses that handle to undo the same four subscriptions. The service is looked up afresh
// for each request through this helper, which gives null when there is no manager.
IVelaRewardedAds* RewardedAds() {
    VelaMgr* mgr = FindVelaMgr();
    return mgr ? mgr->GetRewardedAdsService() : nullptr;
}
}  // namespace

void VelaRewardedAdsComponent::Start() {
    VelaEventSystem* events = VelaEventSystem::Instance();
    if (!events) return;
    events->onRewardedAdIsReadyEvent.AddListener(this, &VelaRewardedAdsComponent::OnAdLoaded);
    events->onRewardedAdIsNotReadyEvent.AddListener(this, &VelaRewardedAdsComponent::OnAdFailed);
    events->onRewardedAdWillShowEvent.AddListener(this, &VelaRewardedAdsComponent::OnAdWillShow);
    events->onRewardedAdDidClosedWithResultEvent.AddListener(this,
                                                             &VelaRewardedAdsComponent::OnAdClosed);
    // Stays null when Start returned early, which tells OnDestroy that there is nothing to remove.
    _events = events;
}

void VelaRewardedAdsComponent::OnDestroy() {
    VelaEventSystem* events = _events.get();
    _events = nullptr;
    if (!events) return;
    // These must mirror the object and method pairs added in Start: a listener left behind would
    // point at a destroyed component.
    events->onRewardedAdIsReadyEvent.RemoveListener(this, &VelaRewardedAdsComponent::OnAdLoaded);
    events->onRewardedAdIsNotReadyEvent.RemoveListener(this, &VelaRewardedAdsComponent::OnAdFailed);
    events->onRewardedAdWillShowEvent.RemoveListener(this, &VelaRewardedAdsComponent::OnAdWillShow);
    events->onRewardedAdDidClosedWithResultEvent.RemoveListener(
        this, &VelaRewardedAdsComponent::OnAdClosed);
}

bool VelaRewardedAdsComponent::IsReady() {
    IVelaRewardedAds* ads = RewardedAds();
    return ads && ads->IsAdReady();
}

bool VelaRewardedAdsComponent::IsPlaying() {
    IVelaRewardedAds* ads = RewardedAds();
    return ads && ads->IsAdPlaying();
}

void VelaRewardedAdsComponent::Show() {
    // Without a ready ad the request is dropped: it is not queued, and no scene event is raised
    // here.
    if (!IsReady()) return;
    if (IVelaRewardedAds* ads = RewardedAds()) ads->ShowAd();
}

void VelaRewardedAdsComponent::OnAdLoaded() {
    OnLoaded.Invoke();
}
void VelaRewardedAdsComponent::OnAdFailed() {
    OnFailed.Invoke();
}
void VelaRewardedAdsComponent::OnAdWillShow() {
    OnShown.Invoke();
}
void VelaRewardedAdsComponent::OnAdClosed(bool shouldReward) {
    // Fires for an unrewarded close too, with false.
    OnClosed.Invoke(shouldReward);
}

void VelaRewardedAdsComponent::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("OnLoaded", OnLoaded);
    v.Field("OnFailed", OnFailed);
    v.Field("OnShown", OnShown);
    v.Field("OnClosed", OnClosed);
}

ENGINE_REGISTER_COMPONENT(VelaRewardedAdsComponent);

}  // namespace Corvane::Plugins::Vela
