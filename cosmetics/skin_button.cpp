// SkinButton: filling one list entry and choosing its skin.
#include "cosmetics/skin_button.h"

#include "cosmetics/skins_window.h"
#include "engine/core/game_object.h"
#include "engine/platform/preferences.h"
#include "engine/render/asset_fields.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"

namespace {
// Turns one reusable list entry into the display of a given skin and handles the tap that chooses
// it. LoadData runs on every fill and stores the key, index and window that Selected reads later,
// so it has to come before any tap. Selected saves the choice and has the window show its tab
// again, which runs LoadData on the entries and moves the marker. Object references that are unset
// are skipped.
void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void SkinButton::LoadData(engine::Color color, int price, const std::string& key, int index,
                          const engine::Sprite& image, SkinsWindow* skinWindow) {
    gameObject()->SetActive(true);
    const int completed = GameManager::LevelsCompleted();
    // The entry is refilled on each tab switch, so the listener of the previous fill comes off
    // first. Otherwise an entry that now shows a locked skin would still react to taps.
    if (engine::Button* b = button.get()) b->onClick.RemoveListener(this, &SkinButton::Selected);
    if (engine::Text* label = this->price.get())
        label->text = std::to_string(completed) + "/" + std::to_string(price);
    this->key = key;
    this->index = index;
    this->skinWindow = skinWindow;

    if (engine::Image* board = boardImage.get()) board->color = color;
    if (engine::Image* pin = pinImage.get()) pin->color = color;
    if (engine::Image* string = stringImage.get()) string->sprite = image;

    // Reaching the price exactly is enough: at price 10, 9 completed levels show "9/10" and stay
    // locked, 10 unlock.
    const bool unlocked = completed >= price;
    if (unlocked) {
        if (engine::Button* b = button.get()) b->onClick.AddListener(this, &SkinButton::Selected);
    }
    SetShown(locked.get(), !unlocked);
    if (engine::Text* label = this->price.get()) SetShown(label->gameObject(), !unlocked);

    const int chosen = skinWindow ? skinWindow->SelectedSkin(key)
                                  : engine::Preferences::GetInt(key, 0);
    SetShown(selected.get(), chosen == index);

    // Every branch sets all three visuals because the same entry serves different tabs and would
    // otherwise keep the one from its last fill.
    if (key == "BoardSkin") {
        SetShown(boardShadow.get(), true);
        SetShown(pinShadow.get(), false);
        SetShown(stringShadow.get(), false);
    } else if (key == "PinSkin") {
        SetShown(boardShadow.get(), false);
        SetShown(pinShadow.get(), true);
        SetShown(stringShadow.get(), false);
    } else if (key == "StringSkin") {
        SetShown(boardShadow.get(), false);
        SetShown(pinShadow.get(), false);
        SetShown(stringShadow.get(), true);
    }
}

void SkinButton::Selected() {
    engine::Preferences::SetInt(key, index);
    // The choice must be stored before this call, since the refill reads it back through
    // SelectedSkin to place the marker.
    if (SkinsWindow* window = skinWindow.get()) window->ShowData(window->currentIndex);
}

void SkinButton::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("button", button);
    v.Field("locked", locked);
    v.Field("selected", selected);
    v.Field("price", price);
    v.Field("boardShadow", boardShadow);
    v.Field("boardImage", boardImage);
    v.Field("pinShadow", pinShadow);
    v.Field("pinImage", pinImage);
    v.Field("stringShadow", stringShadow);
    v.Field("stringImage", stringImage);
    v.Field("key", key);
    v.Field("index", index);
    v.Field("skinWindow", skinWindow);
}

ENGINE_REGISTER_COMPONENT(SkinButton);
