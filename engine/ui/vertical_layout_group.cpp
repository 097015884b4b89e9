// VerticalLayoutGroup: registration (the rules are in HorizontalOrVerticalLayoutGroup).
#include "engine/ui/vertical_layout_group.h"

#include "engine/scene/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);

}  // namespace engine
