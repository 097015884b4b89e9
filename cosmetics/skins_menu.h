// SkinsMenu: opens and closes the skins window over the main menu, and closes it on the back key
// while it is shown.
#pragma once

#include <string>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class FieldVisitor;
class GameObject;
class MessageTable;
}  // namespace engine

// Lives on the skins window's own object, so it is registered for the back key exactly while the
// window is shown.
class SkinsMenu : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(SkinsMenu)
  public:
    engine::ObjectPtr<engine::GameObject> skinsMenu;  // the skins window
    engine::ObjectPtr<engine::GameObject> mainMenu;   // the main menu (optional)

    void OnEnable() override;
    void OnDisable() override;

    // Shows the window and hides the main menu (true), or the other way round (false).
    void ToggleSkins(bool toggle);
    // Closes the window; always consumes the press.
    bool HandleBackButton() override;

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

  private:
    // Button bindings pass text: "true"/"1" open, anything else closes.
    void ToggleSkinsText(const std::string& toggle);
};
