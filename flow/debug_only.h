// DebugOnly: hides its object outside development builds (debug buttons, FPS counters).
#pragma once

#include "engine/core/component.h"

class DebugOnly : public engine::Behaviour {
    ENGINE_COMPONENT(DebugOnly)
public:
    void Awake() override;
};
