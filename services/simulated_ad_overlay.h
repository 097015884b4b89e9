// SimulatedAdOverlay: draws the desktop channel plugin's placeholder advertisement over the game
// while one is up, and closes it on a tap (or the back key), as the player would close a real
// one. The overlay is a top-most UI canvas, so the tap never reaches the game underneath.
#pragma once

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Button;
class FieldVisitor;
class GameObject;
class Text;
}  // namespace engine

namespace Corvane {

class SimulatedAdOverlay : public engine::Behaviour, public IBackButtonHandler {
    ENGINE_COMPONENT(SimulatedAdOverlay)
  public:
    static constexpr const char* kPrefab = "prefabs/ui/simulated_ad_overlay.json";

    engine::ObjectPtr<engine::GameObject> panel;  // shown while an advert is up
    engine::ObjectPtr<engine::Text> kind;         // "interstitial" / "rewarded video"
    engine::ObjectPtr<engine::Text> label;        // the plugin's text for the advert
    engine::ObjectPtr<engine::Button> closeButton;

    // Makes the persistent overlay from its template once (null when the template is missing).
    static SimulatedAdOverlay* Install();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    bool HandleBackButton() override;

    // Closes the advert on screen (the plugin sends its close reply). False when none is up.
    static bool CloseAd();
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void Show(bool shown);
    bool shown_ = false;
};

}  // namespace Corvane
