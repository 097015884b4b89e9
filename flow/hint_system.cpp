// HintSystem placeholder.
#include "flow/hint_system.h"

#include "engine/core/log.h"
#include "engine/scene/component_registry.h"

void HintSystem::StartHints() { engine::Log::Warning("HintSystem: hints are not built yet"); }

ENGINE_REGISTER_COMPONENT(HintSystem);
