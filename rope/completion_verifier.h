// CompletionVerifier: decides when a level is solved. It sits above every rope of the level,
// listens to each rope's release and, once all ropes are docked, checks that every rope keeps
// its required pins lit, lies wholly over the "WinCheck" area, and that every win-check zone (the
// 3D colliders on the object named "Pins") is crossed by some rope.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object_ptr.h"

class PullRope;

class CompletionVerifier : public engine::Behaviour {
    ENGINE_COMPONENT(CompletionVerifier)
public:
    int checkBetweenPoints = 1;  // extra probes inside each segment
    std::vector<engine::ObjectPtr<PullRope>> allRopes;  // collected on the first frame
    engine::Event<> LevelComplete;

    // First frame: collect the active ropes below this object and listen to their releases.
    void Start() override;
    void OnDestroy() override;
    // Runs on every rope release: all ropes docked and the rule holds → LevelComplete.
    void CheckWin();
    bool WinVerification() const;
    void VisitFields(engine::FieldVisitor& v) override;

    // How far the probe ray reaches: it starts half a unit in front of the sample and must pass
    // the zones at the board and the backing area behind it.
    static constexpr float kProbeLength = 5.0f;
};
