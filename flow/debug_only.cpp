// DebugOnly.
#include "flow/debug_only.h"

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"

// Deactivates its whole object during Awake when the application is not a debug build.
ENGINE_REGISTER_COMPONENT(DebugOnly);

void DebugOnly::Awake() {
    if (!engine::Application::isDebugBuild) gameObject()->SetActive(false);
}
