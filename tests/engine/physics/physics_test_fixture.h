// PhysicsTest: a fresh world with the standard frame systems, and small builders for colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/pointer_router.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/screen.h"

namespace physicstest {

// Base for the physics tests. Reset runs on both sides of each test, so none depends on what an
// earlier one left behind. The builders are static and return the new component for further
// changes; its object belongs to the world, so tests do not delete it.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs before each test in the same process, so Init has to tolerate repeated calls.
        engine::EngineRuntime::Init();
        Reset();
    }
    // Reset must come before the counts, because objects the test left alive still own bodies. A
    // count above 0 afterwards means a body or touching pair outlived its object.
    void TearDown() override {
        Reset();
        // Every body went with its objects.
        EXPECT_EQ(engine::PhysicsWorld2D::Get().bodyCount(), 0u);
        EXPECT_EQ(engine::PhysicsWorld2D::Get().touchingPairCount(), 0u);
    }
    // Besides the world, this restores static settings that tests change, such as
    // queriesHitTriggers. A new global setting that a test alters belongs here too, or it leaks
    // into later tests.
    static void Reset() {
        engine::EngineRuntime::ResetForTests();
        engine::PointerRouter::Reset();
        engine::PointerRouter::SetUiClaimHook(nullptr);
        engine::Physics2D::gravity = {0, -9.81f};
        engine::Physics2D::queriesHitTriggers = true;
        engine::Physics2D::autoSyncTransforms = true;
        engine::Screen::SetSize(1080, 1920);
    }
    // Runs whole frames, which deferred work such as Destroy needs in order to finish.
    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Get().Frame();
    }

    // The position is set after parenting and z is fixed at 0, the plane of the 2D shapes.
    static engine::GameObject* Object(const std::string& name, engine::Vec2 position, int layer = 0,
                                      engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(engine::Vec3(position.x, position.y, 0));
        go->SetLayer(layer);
        return go;
    }
    static engine::CircleCollider2D* Circle(const std::string& name, engine::Vec2 position,
                                            float radius, int layer = 0) {
        auto* c = Object(name, position, layer)->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(radius);
        return c;
    }
    // Size is the full width and height before the turn, and degrees turn the box about z.
    static engine::BoxCollider2D* Box(const std::string& name, engine::Vec2 position,
                                      engine::Vec2 size, float degrees = 0, int layer = 0) {
        engine::GameObject* go = Object(name, position, layer);
        go->transform()->SetEulerAngles(engine::Vec3(0, 0, degrees));
        auto* b = go->AddComponent<engine::BoxCollider2D>();
        b->SetSize(size);
        return b;
    }
    // Accepts null, so a query result can be passed straight in. No test object should be called
    // "none".
    static std::string NameOf(const engine::Collider2D* c) {
        return c ? c->gameObject()->name : std::string("none");
    }

    // The framework builds a new fixture object for each test, so message counts do not carry over
    // from one test to the next.
    engine::CaptureSink log;
};

}  // namespace physicstest
