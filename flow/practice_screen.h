// PracticeScreen: the practice entry over the menu: a difficulty from 1 to 5 (each showing how
// many boards were won at it) and "Play", which opens a fresh board of that difficulty. Lives
// on the screen's own object, so it takes the back key while shown.
#pragma once

#include <string>
#include <vector>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class MessageTable;
}

class PracticeScreen : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(PracticeScreen)
public:
    engine::ObjectPtr<engine::GameObject> mainMenu;
    // Five buttons, difficulty 1 to 5; each has a "Count" text.
    std::vector<engine::ObjectPtr<engine::GameObject>> levelButtons;
    engine::Color selectedColor = engine::Color::white();
    engine::Color normalColor = engine::Color::white();
    int32_t difficulty = 1;  // the chosen one; kept for the run only

    void Open();
    void Close();
    void Choose(const std::string& difficulty);
    void Play();
    void Refresh();
    bool HandleBackButton() override;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);
};
