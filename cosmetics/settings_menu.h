// SettingsMenu: the settings screen. Opens and closes over the main menu (each time asking the
// channel for an interstitial), switches haptics on and off, and closes on the back key while
// it is visible.
#pragma once

#include <string>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class GameObject;
class Image;
class MessageTable;
class FieldVisitor;
}  // namespace engine

// Lives on the settings screen's own object, so it is registered for the back key exactly while
// the screen is shown.
class SettingsMenu : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(SettingsMenu)
  public:
    engine::ObjectPtr<engine::GameObject> settingsMenu;
    engine::ObjectPtr<engine::GameObject> mainMenu;
    engine::ObjectPtr<engine::Image> hapticsImage;     // white while haptics are on
    engine::ObjectPtr<engine::GameObject> offHaptics;  // shown while haptics are off
    engine::Color offColor = engine::Color::white();   // hapticsImage's tint while off

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ToggleSettings(bool toggle);
    // Flips the "Vibrate" preference and saves the store at once; switching on plays one heavy
    // haptic as confirmation.
    void ToggleHaptics();
    bool HandleBackButton() override;

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

  private:
    void ShowHapticsState(bool on);
    // Button bindings pass text: "true"/"1" open, anything else closes.
    void ToggleSettingsText(const std::string& toggle);
    void OpenSettings() { ToggleSettings(true); }
    void CloseSettings() { ToggleSettings(false); }
};
