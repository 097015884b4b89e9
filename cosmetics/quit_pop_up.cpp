// QuitPopUp: the prompt's two answers and its opening.
#include "cosmetics/quit_pop_up.h"

#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"

// Ties the back key to the prompt's visibility: enabling the object registers it as a handler and
// disabling it unregisters it. Closing therefore takes no more than deactivating the object, which
// No does for both the button and the back key.
void QuitPopUp::OnEnable() {
    BackButtonService::Register(this);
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

bool QuitPopUp::HandleBackButton() {
    No();
    // True reports the press as used, so it goes no further.
    return true;
}

void QuitPopUp::ShowQuitPrompt() {
    // A closed prompt is an inactive object, so a search that skipped inactive ones would not find
    // it.
    QuitPopUp* prompt = engine::World::Get().FindObjectOfType<QuitPopUp>(/*includeInactive=*/true);
    if (prompt && !prompt->gameObject()->activeSelf()) prompt->gameObject()->SetActive(true);
}

void QuitPopUp::RegisterMessages(engine::MessageTable& table) {
    table.Add("Yes", &QuitPopUp::Yes, engine::MessageVisibility::Public);
    table.Add("No", &QuitPopUp::No, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(QuitPopUp);
