// PracticeScreen: the difficulty picker and its counts.
#include "flow/practice_screen.h"

#include "cosmetics/back_button_service.h"
#include "engine/core/message_table.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/daily_puzzle.h"
#include "flow/practice_record.h"

// Open and Close switch the screen's object on and off, opposite to the main menu, and this pair
// follows that switching, so the back key comes here while the screen is shown. Choose stores the
// difficulty that Play uses and repaints through Refresh.
void PracticeScreen::OnEnable() { BackButtonService::Register(this); }
void PracticeScreen::OnDisable() { BackButtonService::Unregister(this); }

void PracticeScreen::Open() {
    gameObject()->SetActive(true);
    if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(false);
    // Reads the counts again, so wins since the last visit show up.
    Refresh();
}

void PracticeScreen::Close() {
    gameObject()->SetActive(false);
    if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(true);
}

bool PracticeScreen::HandleBackButton() {
    Close();
    return true;
}

void PracticeScreen::Choose(const std::string& text) {
    int d = 0;
    try {
        d = std::stoi(text);
    } catch (const std::exception&) {
        // Text that is not a number leaves the current choice as it was, as does a number outside
        // 1 to 5 below.
        return;
    }
    if (d < PracticeRecord::kMinDifficulty || d > PracticeRecord::kMaxDifficulty) return;
    difficulty = d;
    Refresh();
}

void PracticeScreen::Play() {
    // If no board could be opened, the screen stays up for another try.
    if (DailyPuzzle::OpenPractice(difficulty)) gameObject()->SetActive(false);
}

void PracticeScreen::Refresh() {
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        engine::GameObject* button = levelButtons[i].get();
        if (!button) continue;
        // Buttons are matched by position: index 0 is difficulty 1 and index 4 is difficulty 5. An
        // empty entry is skipped without shifting the others.
        const int d = static_cast<int>(i) + PracticeRecord::kMinDifficulty;
        if (engine::Image* back = button->GetComponent<engine::Image>())
            back->color = d == difficulty ? selectedColor : normalColor;
        if (engine::Transform* count = button->transform()->Find("Count")) {
            if (engine::Text* t = count->gameObject()->GetComponent<engine::Text>())
                t->text = std::to_string(PracticeRecord::Won(d)) + " won";
        }
    }
}

void PracticeScreen::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("mainMenu", mainMenu);
    v.Field("levelButtons", levelButtons);
    v.Field("selectedColor", selectedColor);
    v.Field("normalColor", normalColor);
    v.Field("difficulty", difficulty);
}

void PracticeScreen::RegisterMessages(engine::MessageTable& table) {
    table.Add("Open", &PracticeScreen::Open, engine::MessageVisibility::Public);
    table.Add("Close", &PracticeScreen::Close, engine::MessageVisibility::Public);
    table.Add("Choose", &PracticeScreen::Choose, engine::MessageVisibility::Public);
    table.Add("Play", &PracticeScreen::Play, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(PracticeScreen);
