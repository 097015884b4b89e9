// SandboxWinLogger: a scene-only listener for levels played without the level flow (the
// sandbox): it logs "Level won" each time the board's CompletionVerifier raises LevelComplete.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class CompletionVerifier;

class SandboxWinLogger : public engine::Behaviour {
    ENGINE_COMPONENT(SandboxWinLogger)
public:
    engine::ObjectPtr<CompletionVerifier> verifier;  // default: the first one in the scene
    int wins = 0;

    void Start() override;
    void OnDestroy() override;
    void OnLevelComplete();
    void VisitFields(engine::FieldVisitor& v) override;
};
