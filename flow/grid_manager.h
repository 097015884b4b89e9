// GridManager: the main menu's level grid (being built).
#pragma once

#include "engine/core/component.h"

class GridManager : public engine::Behaviour {
    ENGINE_COMPONENT(GridManager)
public:
    void Show();
};
