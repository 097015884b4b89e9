// SandboxWinLogger: the "Level won" line.
#include "rope/sandbox_win_logger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/completion_verifier.h"

// Counts and logs wins by listening to a verifier's LevelComplete from Start until OnDestroy;
// without a verifier it does nothing.
void SandboxWinLogger::Start() {
    // An assigned verifier wins over the search. The result is stored so OnDestroy removes the
    // listener from the same object Start added it to.
    if (!verifier) verifier = engine::FindObjectOfType<CompletionVerifier>();
    if (CompletionVerifier* v = verifier.get()) v->LevelComplete.AddListener(this, &SandboxWinLogger::OnLevelComplete);
}

void SandboxWinLogger::OnDestroy() {
    if (CompletionVerifier* v = verifier.get()) v->LevelComplete.RemoveListener(this, &SandboxWinLogger::OnLevelComplete);
}

void SandboxWinLogger::OnLevelComplete() {
    ++wins;
    engine::Log::Info("Level won");
}

void SandboxWinLogger::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("verifier", verifier);
    v.Field("wins", wins);
}

ENGINE_REGISTER_COMPONENT(SandboxWinLogger);
