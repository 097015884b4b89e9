// EndScreen: on each level board beside the level controller. When the board reports the level
// won, it plays the success haptic, starts the controller's completion, hides the board (the
// object named "Level") and reveals the level's picture.
#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ptr.h"

class CompletionVerifier;
namespace engine {
class Text;
}
class Illustration;

class EndScreen : public engine::Behaviour {
    ENGINE_COMPONENT(EndScreen)
public:
    engine::ObjectPtr<Illustration> illustration;     // this board's picture
    engine::ObjectPtr<engine::GameObject> prevButton; // the board's back-to-menu button
    // Shown with the picture (the star reveal runs when it first shows); may be null.
    engine::ObjectPtr<engine::GameObject> stars;
    // The label above the picture that names it; may be null.
    engine::ObjectPtr<engine::Text> pictureName;
    // Particle systems under this object burst from the top of the view on the frame after the
    // win, unless the player asked for less motion; may be null.
    engine::ObjectPtr<engine::GameObject> confetti;
    int confettiCount = 36;  // particles each system bursts

    // The level-won reaction, subscribed to the win checker's LevelComplete.
    void ShowEndScreen();

    // First run: subscribe exactly once to the win checker of the loaded scenes, if any.
    void Start() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    // On the frame after the reveal: the reveal's own frame redraws most of the screen already.
    engine::Coroutine BurstConfettiNextFrame();
    void BurstConfetti();

    engine::ObjectPtr<CompletionVerifier> verifier_;
};
