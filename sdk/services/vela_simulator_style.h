// VelaSimulatorStyle: the look the editor's ad simulators share: a box filled with half-transparent
// green (a 2 x 2 texture), so the game stays visible under the stand-in ad.
#pragma once

#include <memory>

namespace engine {
struct GUIStyle;
}

namespace Corvane::Plugins::Vela {

class VelaSimulatorStyle {
  public:
    // A new style: background red 0, green 1, blue 0, alpha 0.5 from a 2 x 2 texture.
    static std::unique_ptr<engine::GUIStyle> MakeHalfTransparentGreen();
};

}  // namespace Corvane::Plugins::Vela
