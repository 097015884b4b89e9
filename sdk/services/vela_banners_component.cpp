// VelaBannersComponent: subscriptions and forwarding to the banner service.
#include "sdk/services/vela_banners_component.h"

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_mgr_lookup.h"

namespace Corvane::Plugins::Vela {

namespace {
// Links a scene object to the banner service in both directions. Show and Hide look the service up
// afresh for each call, while Start subscribes to the event system so that its shown and hidden
// events are passed on as OnShown and OnHidden. OnDestroy undoes those subscriptions through the
// handle Start saved.
IVelaBanners* Banners() {
    VelaMgr* mgr = FindVelaMgr();
    return mgr ? mgr->GetBannersService() : nullptr;
}
}  // namespace

void VelaBannersComponent::Start() {
    if (keepAlive) engine::Object::DontDestroyOnLoad(gameObject());
    if (VelaEventSystem* events = VelaEventSystem::Instance()) {
        events->onBannerShownEvent.AddListener(this, &VelaBannersComponent::OnBannersShown);
        events->onBannerHiddenEvent.AddListener(this, &VelaBannersComponent::OnBannersHidden);
        events->onVelaReady.AddListener(this, &VelaBannersComponent::OnVelaReady);
        // Saved only after subscribing, so a null handle in OnDestroy means there is nothing to
        // remove.
        _events = events;
    }
    // Runs after the listeners are added, so a shown event raised during this call can still reach
    // OnShown.
    ShowIfAutomatic();
}

void VelaBannersComponent::OnDestroy() {
    // The pointer is read before the handle is cleared, and is null when the event system has
    // already gone.
    VelaEventSystem* events = _events.get();
    _events = nullptr;
    if (events) {
        events->onBannerShownEvent.RemoveListener(this, &VelaBannersComponent::OnBannersShown);
        events->onBannerHiddenEvent.RemoveListener(this, &VelaBannersComponent::OnBannersHidden);
        events->onVelaReady.RemoveListener(this, &VelaBannersComponent::OnVelaReady);
    }
}

void VelaBannersComponent::ShowIfAutomatic() {
    if (!showAutomatically) return;
    if (IVelaBanners* banners = Banners()) banners->Show();
}

void VelaBannersComponent::OnVelaReady() {
    // Repeats the attempt made in Start, which does nothing if the banner service was not there
    // yet.
    ShowIfAutomatic();
}

void VelaBannersComponent::Show() {
    if (IVelaBanners* banners = Banners()) banners->Show();
}

void VelaBannersComponent::Hide() {
    if (IVelaBanners* banners = Banners()) banners->Hide();
}

void VelaBannersComponent::OnBannersShown() {
    OnShown.Invoke();
}

void VelaBannersComponent::OnBannersHidden() {
    OnHidden.Invoke();
}

void VelaBannersComponent::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("keepAlive", keepAlive);
    v.Field("showAutomatically", showAutomatically);
    v.Field("OnShown", OnShown);
    v.Field("OnHidden", OnHidden);
}

ENGINE_REGISTER_COMPONENT(VelaBannersComponent);

}  // namespace Corvane::Plugins::Vela
