// RateUsPopup: the game's own rate-us popup (rate now, later, never). Shown by activating its
// object, hidden by deactivating it; takes the back press while it is visible.
#pragma once

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"

namespace engine {
class MessageTable;
}

namespace Corvane {

class RateUsPopup : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(RateUsPopup)
  public:
    void OnEnable() override;
    void OnDisable() override;

    void Rate();   // asks the SDK's rate-us service to show (a player's action), then closes
    void Later();  // closes
    void Never();  // tells the SDK's rate-us service never to ask again, then closes
    bool HandleBackButton() override;

    // Activates the popup: the first RateUsPopup object in the loaded scenes, inactive ones
    // included. Nothing happens when the scene has none.
    static void ShowPopup();

    static void RegisterMessages(engine::MessageTable& table);

  private:
    void Close();
};

}  // namespace Corvane
