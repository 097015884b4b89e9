// GameEndHaptic: registration, and DoVibration reachable by name from animation events.
#include "cosmetics/game_end_haptic.h"

#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"

void GameEndHaptic::RegisterMessages(engine::MessageTable& table) {
    table.Add("DoVibration", &GameEndHaptic::DoVibration, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(GameEndHaptic);
