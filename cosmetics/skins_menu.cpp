// SkinsMenu: the skins window's visibility and its back-key registration.
#include "cosmetics/skins_menu.h"

#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

// Swaps the skins window and the main menu, and listens for the back key only between OnEnable and
// OnDisable. A back press and the text message both end in ToggleSkins, which gives the two
// objects opposite states.
void SkinsMenu::OnEnable() {
    BackButtonService::Register(this);
}
void SkinsMenu::OnDisable() {
    BackButtonService::Unregister(this);
}

void SkinsMenu::ToggleSkins(bool toggle) {
    // With this component on the window's own object, closing disables it, so Unregister runs
    // while HandleBackButton is still on the stack.
    if (engine::GameObject* window = skinsMenu.get()) window->SetActive(toggle);
    if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(!toggle);
}

bool SkinsMenu::HandleBackButton() {
    ToggleSkins(false);
    return true;
}

void SkinsMenu::ToggleSkinsText(const std::string& toggle) {
    ToggleSkins(toggle == "true" || toggle == "True" || toggle == "1");
}

void SkinsMenu::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("skinsMenu", skinsMenu);
    v.Field("mainMenu", mainMenu);
}

void SkinsMenu::RegisterMessages(engine::MessageTable& table) {
    table.Add("ToggleSkins", &SkinsMenu::ToggleSkinsText, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(SkinsMenu);
