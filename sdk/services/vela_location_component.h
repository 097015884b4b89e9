// VelaLocationComponent: lets a scene use one interstitial location without code: show, ready,
// scene events for loaded, failed, shown and closed, and (for "sessionStart") an automatic show
// when the SDK is ready or a location finishes loading.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/persistent_event.h"
#include "sdk/contracts/interstitial_location.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

// Does nothing and answers false where the SDK manager or its location service is absent.
class VelaLocationComponent : public engine::Behaviour {
    ENGINE_COMPONENT(VelaLocationComponent)

  public:
    bool handleSessionStartAutomatically = true;
    // Written in content as the member name ("SESSION_START") or its number.
    InterstitialLocation locationName = InterstitialLocation::SESSION_START;
    engine::PersistentEvent<> OnLoaded;
    engine::PersistentEvent<> OnFailed;
    engine::PersistentEvent<> OnShown;
    engine::PersistentEvent<> OnClosed;

    void Show();
    bool IsReady();
    // The location name derived from locationName at start.
    const NullableString& location() const { return _location; }

    void Start() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnLocationLoaded(const NullableString& location, int64_t attributes);
    void OnLocationFailed(const NullableString& location, const NullableString& reason);
    void OnLocationShown(const NullableString& location, int64_t attributes);
    void OnLocationClosed(const NullableString& location, int64_t attributes);
    void OnVelaReady();
    bool HandlesSessionStart() const;

    NullableString _location;
    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
