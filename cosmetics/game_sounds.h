// GameSounds: the level's sound effects. Sits in the level UI, listens to every rope of the level
// (grab, release, return, a dock refused) and to the win check, and watches docks and pins between frames: a
// handle settling into a dock and a pin lighting up are states, not events, of the ropes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class CompletionVerifier;
class Pin;
class PullRope;

class GameSounds : public engine::Behaviour {
    ENGINE_COMPONENT(GameSounds)
public:
    // Collected on the first frame: the level's active ropes and pins, and its win check.
    std::vector<engine::ObjectPtr<PullRope>> ropes;
    std::vector<engine::ObjectPtr<Pin>> pins;
    engine::ObjectPtr<CompletionVerifier> verifier;

    void Start() override;
    void OnDestroy() override;
    // Plays what changed since the last look: docks first (a release settles into one), then
    // pins lit, in the order of the ropes' runs.
    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void OnGrab();
    void OnRelease();
    void OnReturned();
    void OnDockRefused();
    void OnWin();
    void Watch(bool play);

    std::vector<bool> docked_;
    std::vector<bool> lit_;
};
