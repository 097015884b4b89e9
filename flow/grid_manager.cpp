// GridManager placeholder.
#include "flow/grid_manager.h"

#include "engine/scene/component_registry.h"

void GridManager::Show() {}

ENGINE_REGISTER_COMPONENT(GridManager);
