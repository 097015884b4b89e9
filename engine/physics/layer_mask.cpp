// LayerMask over ProjectSettings.
#include "engine/physics/layer_mask.h"

#include "engine/scene/project_settings.h"

namespace engine {

// Builds bit masks from layer names and forwards single look-ups to ProjectSettings.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& name : names) {
        int layer = ProjectSettings::NameToLayer(name);
        // Layers 0 and 5 give 1 | 32 = 33. Indices outside 0 to 31 add no bit, and repeated names
        // change nothing, so an empty list gives 0.
        if (layer >= 0 && layer < 32) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

int LayerMask::NameToLayer(const std::string& name) {
    return ProjectSettings::NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    return ProjectSettings::LayerToName(layer);
}

}  // namespace engine
