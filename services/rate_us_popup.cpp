// RateUsPopup: the three answers and the back key.
#include "services/rate_us_popup.h"

#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/core/world.h"
#include "engine/scene/component_registry.h"
#include "services/vela_wrapper.h"

namespace Corvane {

// Registration for the back key follows the object's active state, and every answer ends in Close,
// which deactivates the object. Rate and Never first pass the answer to the facade; the object
// survives and can be shown again.
void RateUsPopup::OnEnable() {
    BackButtonService::Register(this);
}
void RateUsPopup::OnDisable() {
    BackButtonService::Unregister(this);
}

void RateUsPopup::Rate() {
    VelaWrapper::Instance()->RequestRateUs(true);
    Close();
}

void RateUsPopup::Later() {
    Close();
}

void RateUsPopup::Never() {
    VelaWrapper::Instance()->RequestRateUsNeverShow();
    Close();
}

// The back key counts as Later: the popup closes and the facade is told nothing.
bool RateUsPopup::HandleBackButton() {
    Close();
    return true;
}

void RateUsPopup::Close() {
    gameObject()->SetActive(false);
}

void RateUsPopup::ShowPopup() {
    // Inactive objects must be searched too, since a closed popup is an inactive one and would
    // otherwise never be found.
    if (RateUsPopup* popup =
            engine::World::Get().FindObjectOfType<RateUsPopup>(/*includeInactive=*/true))
        popup->gameObject()->SetActive(true);
}

void RateUsPopup::RegisterMessages(engine::MessageTable& table) {
    table.Add("Rate", &RateUsPopup::Rate, engine::MessageVisibility::Public);
    table.Add("Later", &RateUsPopup::Later, engine::MessageVisibility::Public);
    table.Add("Never", &RateUsPopup::Never, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(RateUsPopup);

}  // namespace Corvane
