// PhysicsSystem: the frame system that runs the 2D simulation in every fixed step.
#pragma once

namespace engine {

class PhysicsSystem {
  public:
    // Registers the fixed-step system with the frame loop (EngineRuntime::Init calls it).
    static void Install();
};

}  // namespace engine
