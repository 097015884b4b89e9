// VelaLocationComponent: subscriptions, forwarding to the location service, the automatic show.
#include "sdk/services/vela_location_component.h"

#include <stdexcept>

#include "engine/scene/component_registry.h"
#include "sdk/contracts/vela_location.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_mgr_lookup.h"

namespace Corvane::Plugins::Vela {

namespace {
// Binds one configured location to the SDK. Start resolves the location name and then subscribes
// to the event system; each location handler compares the reported location with that name and
// invokes the matching scene event, and OnDestroy undoes the subscriptions through the handle
// Start kept. Show and IsReady look up the location service on each call, so no pointer to it is
// held between calls. When the component handles the session start, both the SDK-ready event and
// any finished load request a show.
IVelaLocationManagerService* Locations() {
    VelaMgr* mgr = FindVelaMgr();
    return mgr ? mgr->GetLocationManagerService() : nullptr;
}
}  // namespace

void VelaLocationComponent::Start() {
    const char* name = InterstitialLocationName(locationName);
    // The name may come back null, and a string must not be built from a null pointer, so that
    // case is kept as nullopt. Later changes to locationName do not reach _location, because it is
    // derived only here.
    _location = name ? NullableString(name) : std::nullopt;
    VelaEventSystem* events = VelaEventSystem::Instance();
    // Without an event system _events stays empty and OnDestroy has nothing to undo. _location is
    // already set by then, so Show and IsReady still work with the right name.
    if (!events) return;
    events->onLocationLoadedEvent.AddListener(this, &VelaLocationComponent::OnLocationLoaded);
    events->onLocationFailedEvent.AddListener(this, &VelaLocationComponent::OnLocationFailed);
    events->onShownEvent.AddListener(this, &VelaLocationComponent::OnLocationShown);
    events->onClosedEvent.AddListener(this, &VelaLocationComponent::OnLocationClosed);
    // A failed show shares the handler of a close, so OnClosed fires in both cases and scene code
    // that waits for it also continues after a failure. The handler is therefore registered on two
    // events and has to be removed from both.
    events->onShownFailedEvent.AddListener(this, &VelaLocationComponent::OnLocationClosed);
    events->onVelaReady.AddListener(this, &VelaLocationComponent::OnVelaReady);
    _events = events;
}

void VelaLocationComponent::OnDestroy() {
    VelaEventSystem* events = _events.get();
    // Clearing the handle before the null test makes a second call return without removing
    // anything again.
    _events = nullptr;
    if (!events) return;
    // These lines mirror the AddListener calls in Start. A listener added there needs its partner
    // here, or the event system would keep calling into a destroyed component.
    events->onLocationLoadedEvent.RemoveListener(this, &VelaLocationComponent::OnLocationLoaded);
    events->onLocationFailedEvent.RemoveListener(this, &VelaLocationComponent::OnLocationFailed);
    events->onShownEvent.RemoveListener(this, &VelaLocationComponent::OnLocationShown);
    events->onClosedEvent.RemoveListener(this, &VelaLocationComponent::OnLocationClosed);
    events->onShownFailedEvent.RemoveListener(this, &VelaLocationComponent::OnLocationClosed);
    events->onVelaReady.RemoveListener(this, &VelaLocationComponent::OnVelaReady);
}

bool VelaLocationComponent::HandlesSessionStart() const {
    return handleSessionStartAutomatically && _location == VelaLocation::sessionStart;
}

void VelaLocationComponent::Show() {
    if (IVelaLocationManagerService* locations = Locations()) locations->Show(_location);
}

bool VelaLocationComponent::IsReady() {
    IVelaLocationManagerService* locations = Locations();
    return locations && locations->IsLocationReady(_location);
}

void VelaLocationComponent::OnLocationLoaded(const NullableString& location, int64_t) {
    // Any location finishing its load is the moment to show the session start.
    if (HandlesSessionStart()) Show();
    // The automatic show has already been requested when OnLoaded listeners run. Two nullopt
    // values compare equal, so a component whose name did not resolve reacts to messages that
    // carry no location.
    if (location == _location) OnLoaded.Invoke();
}

void VelaLocationComponent::OnLocationFailed(const NullableString& location,
                                             const NullableString&) {
    if (location == _location) OnFailed.Invoke();
}

void VelaLocationComponent::OnLocationShown(const NullableString& location, int64_t) {
    if (location == _location) OnShown.Invoke();
}

void VelaLocationComponent::OnLocationClosed(const NullableString& location, int64_t) {
    if (location == _location) OnClosed.Invoke();
}

void VelaLocationComponent::OnVelaReady() {
    if (HandlesSessionStart()) Show();
}

void VelaLocationComponent::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("handleSessionStartAutomatically", handleSessionStartAutomatically);
    if (v.dumping()) {
        // Dumping writes the member name instead of the number, and reading accepts either, so
        // dumped content can be read back.
        std::string name = EnumName(locationName);
        v.Field("locationName", name);
    } else if (v.json().is_object() && v.json().contains("locationName")) {
        const engine::Json& value = v.json()["locationName"];
        if (value.is_string()) {
            std::string name = value.get<std::string>();
            // An unknown name records an error and leaves locationName at its previous value, as
            // does a value of the wrong type below. An absent field also keeps the value, but
            // without an error.
            if (auto parsed = ParseEnum<InterstitialLocation>(name))
                locationName = *parsed;
            else
                v.AddError("field 'locationName': unknown InterstitialLocation '" + name + "'");
        } else if (value.is_number_integer()) {
            locationName = static_cast<InterstitialLocation>(value.get<int32_t>());
        } else {
            v.AddError("field 'locationName': expected a location name or number");
        }
    }
    v.Field("OnLoaded", OnLoaded);
    v.Field("OnFailed", OnFailed);
    v.Field("OnShown", OnShown);
    v.Field("OnClosed", OnClosed);
}

ENGINE_REGISTER_COMPONENT(VelaLocationComponent);

}  // namespace Corvane::Plugins::Vela
