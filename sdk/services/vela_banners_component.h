// VelaBannersComponent: lets a scene use the banner service without code: optional automatic show
// (at start and when the SDK reports ready) and scene events for shown and hidden.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/persistent_event.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

// Does nothing where the SDK manager or its banner service is absent.
class VelaBannersComponent : public engine::Behaviour {
    ENGINE_COMPONENT(VelaBannersComponent)

  public:
    bool keepAlive = true;           // survive scene loads
    bool showAutomatically = false;  // show at start and when the SDK is ready
    engine::PersistentEvent<> OnShown;
    engine::PersistentEvent<> OnHidden;

    void Show();
    void Hide();

    void Start() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnBannersShown();
    void OnBannersHidden();
    void OnVelaReady();
    void ShowIfAutomatic();

    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
