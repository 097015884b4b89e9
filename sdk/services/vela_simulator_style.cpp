// VelaSimulatorStyle: the simulators' green style.
#include "sdk/services/vela_simulator_style.h"

#include "engine/render/texture.h"
#include "engine/ui/gui.h"

namespace Corvane::Plugins::Vela {

// Builds the simulators' box style as a new object owned by the caller; only the background of the
// normal state is set here.
std::unique_ptr<engine::GUIStyle> VelaSimulatorStyle::MakeHalfTransparentGreen() {
    auto style = std::make_unique<engine::GUIStyle>();
    style->normal.background =
        engine::Texture::Solid(2, 2, engine::Color32(engine::Color(0.0f, 1.0f, 0.0f, 0.5f)));
    return style;
}

}  // namespace Corvane::Plugins::Vela
