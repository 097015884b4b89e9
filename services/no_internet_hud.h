// NoInternetHUD: the no-connection overlay, made from the "NoInternetPrefab" template each time
// a purchase finds the game offline. It closes on the back key or through Hide.
#pragma once

#include <string>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Button;
class FieldVisitor;
class MessageTable;
}  // namespace engine

namespace Corvane {

class NoInternetHUD : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(NoInternetHUD)
  public:
    static inline const std::string path = "NoInternetPrefab";

    // The template's close button (optional); a click hides the overlay.
    engine::ObjectPtr<engine::Button> closeButton;

    // Makes another overlay from the template (one per call). A missing template is logged
    // ("can't find no internet prefab at: NoInternetPrefab") and nothing is shown.
    static void Show();
    // Removes this overlay (at the end of the frame).
    void Hide();

    // The back key reaches the overlay through the back-button service, so one press closes
    // the newest overlay and goes no further (it does not also open the quit prompt).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool HandleBackButton() override;

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);
};

}  // namespace Corvane
