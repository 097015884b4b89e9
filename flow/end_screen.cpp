// EndScreen: the level-won reaction.
#include "flow/end_screen.h"

#include "cosmetics/accessibility.h"
#include "cosmetics/vibrations.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "flow/illustration.h"
#include "flow/level_manager.h"
#include "rope/completion_verifier.h"

// Runs the reaction to a won level. Start finds the CompletionVerifier and subscribes
// ShowEndScreen to its LevelComplete event; OnDestroy undoes that through the pointer kept in
// verifier_. When the event fires, ShowEndScreen tells the LevelManager on the same object, swaps
// the board for the picture and star reveal, and leaves the confetti to a coroutine one frame
// later. Scene references are tested before use, so a board without one of them skips that step.
void EndScreen::Start() {
    CompletionVerifier* checker = engine::FindObjectOfType<CompletionVerifier>();
    if (!checker) return;
    verifier_ = checker;
    // Removing first keeps a single subscription even if this runs again; two would play the whole
    // reaction twice per win.
    checker->LevelComplete.RemoveListener(this, &EndScreen::ShowEndScreen);
    checker->LevelComplete.AddListener(this, &EndScreen::ShowEndScreen);
}

void EndScreen::OnDestroy() {
    if (CompletionVerifier* checker = verifier_.get())
        checker->LevelComplete.RemoveListener(this, &EndScreen::ShowEndScreen);
}

void EndScreen::ShowEndScreen() {
    // A player who never touched the setting has no stored value, so the default of 1 leaves
    // haptics on.
    if (engine::Preferences::GetInt("Haptics", 1) == 1) Vibrations::SuccessVibration();
    if (LevelManager* level = GetComponent<LevelManager>()) level->LevelCompleted();
    if (engine::GameObject* back = prevButton.get()) back->SetActive(false);
    if (Illustration* picture = illustration.get()) {
        if (engine::Text* name = pictureName.get()) name->text = picture->Title();
        picture->Activate();
    }
    if (engine::GameObject* reveal = stars.get()) reveal->SetActive(true);
    StartCoroutine(BurstConfettiNextFrame());
    if (engine::GameObject* board = engine::GameObject::Find("Level"); board && board->activeInHierarchy())
        board->SetActive(false);
}

engine::Coroutine EndScreen::BurstConfettiNextFrame() {
    co_await engine::NextFrame();
    BurstConfetti();
}

void EndScreen::BurstConfetti() {
    engine::GameObject* go = confetti.get();
    engine::Camera* camera = engine::Camera::main();
    // With reduced motion the confetti object is not even activated here.
    if (!go || !camera || Accessibility::ReducedMotion()) return;
    // From a little below the top of whatever the screen shows, over the picture.
    engine::Vec3 top = camera->ViewportToWorldPoint({0.5f, 0.82f, 0});
    // Only x and y follow the camera; the object keeps its own z and so its authored depth.
    go->transform()->SetPosition({top.x, top.y, go->transform()->position().z});
    go->SetActive(true);
    for (engine::ParticleSystem* ps : go->GetComponentsInChildren<engine::ParticleSystem>()) {
        // Particles left from an earlier burst are dropped, so the new one starts from exactly
        // confettiCount.
        ps->Clear();
        ps->Emit(confettiCount);
    }
}

void EndScreen::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("illustration", illustration);
    v.Field("prevButton", prevButton);
    v.Field("stars", stars);
    v.Field("pictureName", pictureName);
    v.Field("confetti", confetti);
    v.Field("confettiCount", confettiCount);
}

ENGINE_REGISTER_COMPONENT(EndScreen);
