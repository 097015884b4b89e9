// QuitPopUp: the quit prompt. Yes quits the application, No (and the back key) closes the prompt.
// It takes the back press while it is visible, and offers the keyboard's focus to `firstFocus`
// ("No": Enter on a prompt just opened keeps the game).
#pragma once

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Button;
class FieldVisitor;
class MessageTable;
}

class QuitPopUp : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(QuitPopUp)
  public:
    engine::ObjectPtr<engine::Button> firstFocus;  // the button the keyboard's focus lands on first

    void OnEnable() override;
    void OnDisable() override;

    void Yes();  // quits
    void No();   // deactivates the prompt's object
    bool HandleBackButton() override;

    // Opens the quit prompt: activates the first QuitPopUp object in the loaded scenes (inactive
    // ones included). Nothing happens when there is none, or it is already open. The back key
    // ends here when no screen consumed it; the application root may call it as well.
    static void ShowQuitPrompt();

    static void RegisterMessages(engine::MessageTable& table);
    void VisitFields(engine::FieldVisitor& v) override;
};
