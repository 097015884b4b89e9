// NoInternetHUD: making and closing the overlay.
#include "services/no_internet_hud.h"

#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"

namespace Corvane {

// Show only creates the overlay; from then on it looks after itself. Awake wires the close button
// and OnEnable registers it for the back key, and both routes end in Hide, which destroys the
// whole object.
void NoInternetHUD::Show() {
    std::shared_ptr<const engine::Prefab> prefab = engine::Resources::Load(path);
    if (!prefab) {
        engine::Log::Error("can't find no internet prefab at: " + path);
        return;
    }
    engine::Instantiate(*prefab);
}

void NoInternetHUD::Hide() {
    engine::Object::Destroy(gameObject());
}

void NoInternetHUD::Awake() {
    // closeButton must already be filled from the template when Awake runs, because the click is
    // wired only here.
    if (engine::Button* b = closeButton.get()) b->onClick.AddListener(this, &NoInternetHUD::Hide);
}

void NoInternetHUD::OnEnable() {
    BackButtonService::Register(this);
}
// Paired with OnEnable, so a disabled overlay no longer receives back presses.
void NoInternetHUD::OnDisable() {
    BackButtonService::Unregister(this);
}

bool NoInternetHUD::HandleBackButton() {
    Hide();
    return true;
}

void NoInternetHUD::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("closeButton", closeButton);
}

void NoInternetHUD::RegisterMessages(engine::MessageTable& table) {
    // Makes Hide callable by name as well as through closeButton.
    table.Add("Hide", &NoInternetHUD::Hide, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(NoInternetHUD);

}  // namespace Corvane
