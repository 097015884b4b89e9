// SettingsMenu: the screen's visibility, the haptics switch and its saved value.
#include "cosmetics/settings_menu.h"

#include <string>

#include "cosmetics/back_button_service.h"
#include "cosmetics/vibrations.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "services/ads_manager_info.h"

// Swaps the settings screen with the main menu and keeps the haptics picture in step with the
// stored switch. Buttons and the back key both end in ToggleSettings. Its activation change drives
// OnEnable and OnDisable, which hold the back-key registration. The haptics state is read once in
// Start and afterwards redrawn by ToggleHaptics.
void SettingsMenu::OnEnable() {
    BackButtonService::Register(this);
    // Opened: the menu shows once workers have rasterised what of its art is not ready.
    engine::RenderSystem::HoldUntilArtReady();
}
void SettingsMenu::OnDisable() {
    BackButtonService::Unregister(this);
}

void SettingsMenu::Start() {
    ShowHapticsState(Vibrations::Enabled());
}

// Only draws the state and stores nothing. Either reference may be unset, and the other part is
// still updated.
void SettingsMenu::ShowHapticsState(bool on) {
    if (engine::Image* image = hapticsImage.get())
        image->color = on ? engine::Color::white() : offColor;
    if (engine::GameObject* off = offHaptics.get()) off->SetActive(!on);
}

void SettingsMenu::ToggleSettings(bool toggle) {
    if (engine::GameObject* screen = settingsMenu.get()) screen->SetActive(toggle);
    if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(!toggle);
    engine::Log::Info("ShowSetting-----------");
    // Runs on closing as well as on opening. The callback is empty because nothing here waits for
    // the advert.
    Corvane::AdsManagerInfo::Instance()->AddInsertScreenAds([] {});
}

void SettingsMenu::ToggleHaptics() {
    if (Vibrations::Enabled()) {
        Vibrations::SetEnabled(false);
        ShowHapticsState(false);
    } else {
        // The switch is turned on before the confirming haptic is requested, so the request is
        // made with haptics already enabled.
        Vibrations::SetEnabled(true);
        ShowHapticsState(true);
        Vibrations::HeavyVibration();
    }
    engine::Preferences::Save();
}

bool SettingsMenu::HandleBackButton() {
    ToggleSettings(false);
    return true;
}

// The match is exact: "True" opens, while "TRUE" or "true " with a trailing space closes.
void SettingsMenu::ToggleSettingsText(const std::string& toggle) {
    ToggleSettings(toggle == "true" || toggle == "True" || toggle == "1");
}

void SettingsMenu::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("settingsMenu", settingsMenu);
    v.Field("mainMenu", mainMenu);
    v.Field("hapticsImage", hapticsImage);
    v.Field("offHaptics", offHaptics);
    v.Field("offColor", offColor);
}

void SettingsMenu::RegisterMessages(engine::MessageTable& table) {
    // The message name maps to the text version, because a binding delivers a string and not a
    // bool.
    table.Add("ToggleSettings", &SettingsMenu::ToggleSettingsText,
              engine::MessageVisibility::Public);
    table.Add("OpenSettings", &SettingsMenu::OpenSettings, engine::MessageVisibility::Public);
    table.Add("CloseSettings", &SettingsMenu::CloseSettings, engine::MessageVisibility::Public);
    table.Add("ToggleHaptics", &SettingsMenu::ToggleHaptics, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(SettingsMenu);
