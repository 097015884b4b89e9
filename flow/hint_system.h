// HintSystem: marks part of a level's solution (placeholder until the hint sequence lands).
#pragma once

#include "engine/core/component.h"

class HintSystem : public engine::Behaviour {
    ENGINE_COMPONENT(HintSystem)
public:
    void StartHints();
};
