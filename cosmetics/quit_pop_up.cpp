// QuitPopUp: the prompt's two answers and its opening.
#include "cosmetics/quit_pop_up.h"

#include "cosmetics/back_button_service.h"
#include "cosmetics/keyboard_navigator.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/button.h"
#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"

// Ties the prompt's claim on the back key to its object being active, so every way of closing it
// ends in OnDisable and gives the claim up. Opening and closing are plain activation changes, and
// the answers arrive as messages bound by name.
void QuitPopUp::OnEnable() {
    BackButtonService::Register(this);
    KeyboardNavigator::OfferFocus(firstFocus.get());
}
void QuitPopUp::OnDisable() {
    BackButtonService::Unregister(this);
}

void QuitPopUp::Yes() {
    engine::Application::Quit();
}

void QuitPopUp::No() {
    gameObject()->SetActive(false);
}

// Returns true so the press counts as consumed once the prompt has closed.
bool QuitPopUp::HandleBackButton() {
    No();
    return true;
}

void QuitPopUp::ShowQuitPrompt() {
    // A closed prompt is an inactive object, so a search limited to active ones would miss it.
    QuitPopUp* prompt = engine::World::Get().FindObjectOfType<QuitPopUp>(/*includeInactive=*/true);
    if (prompt && !prompt->gameObject()->activeSelf()) prompt->gameObject()->SetActive(true);
}

void QuitPopUp::RegisterMessages(engine::MessageTable& table) {
    table.Add("Yes", &QuitPopUp::Yes, engine::MessageVisibility::Public);
    table.Add("No", &QuitPopUp::No, engine::MessageVisibility::Public);
}

void QuitPopUp::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("firstFocus", firstFocus);
}

ENGINE_REGISTER_COMPONENT(QuitPopUp);
