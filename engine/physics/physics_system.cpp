// The fixed step of the 2D world: sync transforms, b2World::Step, write dynamic bodies back,
// then trigger callbacks.
#include "engine/physics/physics_system.h"

#include "engine/core/frame_loop.h"
#include "engine/physics/physics_world2d.h"

namespace engine {
namespace {
class PhysicsFrameSystem : public FrameSystem {
  public:
    int order() const override { return 0; }
    void FixedStep(float dt) override { PhysicsWorld2D::Get().Step(dt); }
};
PhysicsFrameSystem g_physics;
}  // namespace

void PhysicsSystem::Install() {
    FrameLoop::Get().AddSystem(&g_physics);
}

}  // namespace engine
