// GameEndHaptic: a hook the end screen's animation may call. It plays nothing: the level-complete
// haptic is played by the end screen itself (Vibrations::LevelCompleteVibration).
#pragma once

#include "engine/core/component.h"

class GameEndHaptic : public engine::Behaviour {
    ENGINE_COMPONENT(GameEndHaptic)
public:
    void DoVibration() {}
    static void RegisterMessages(engine::MessageTable& table);
};
