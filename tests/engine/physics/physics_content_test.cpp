// Physics components as content writes them: loaded from scene JSON and cloned.
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::Physics2D;
using physicstest::PhysicsTest;

// Pin carries two circles around different centres: a solid one at x = 2.5 and a larger trigger at
// x = 2. The numbers are chosen so that a dropped offset, rotation or flag changes a result
// checked below.
const char* kBoard = R"({"objects": [
  {"name": "Board", "children": [
    {"name": "Pin", "layer": "Pins", "transform": {"position": [2, 0, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.25, "offset": [0.5, 0]},
                    {"type": "CircleCollider2D", "radius": 0.6, "isTrigger": true}]},
    {"name": "Wall", "transform": {"position": [0, 3, 0], "rotation": [0, 0, 90]},
     "components": [{"type": "BoxCollider2D", "size": [4, 1]}]},
    {"name": "Wedge", "transform": {"position": [-3, 0, 0]},
     "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]},
    {"name": "Handle", "transform": {"position": [0, -3, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.2, "enabled": false},
                    {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0}]},
    {"name": "Zone", "layer": "WinCheck", "transform": {"position": [0, 0, 1]},
     "components": [{"type": "BoxCollider", "center": [0, 0, 0.5], "size": [2, 2, 1]}]}
  ]}
]})";

// Checks loaded values through what queries return, so both the parsing and the shapes built from
// it are covered.
TEST_F(PhysicsTest, CollidersLoadFromSceneContent) {
    engine::Json json;
    std::string error;
    ASSERT_TRUE(engine::ParseJson(kBoard, json, error)) << error;
    // A failed load stops the test here, since the later checks rely on these objects.
    ASSERT_TRUE(engine::SceneLoader::LoadJsonInto(engine::World::Get().activeScene(), "board", json));
    int pins = engine::LayerMask::GetMask({"Pins"});
    auto hit = Physics2D::Raycast({0, 0}, {1, 0}, 10, pins);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, "Pin");
    // The trigger's edge is at 2 - 0.6 = 1.4, ahead of the solid circle's at 2.5 - 0.25 = 2.25.
    EXPECT_NEAR(hit.point.x, 1.4f, 1e-4f);  // the larger trigger circle comes first
    Physics2D::queriesHitTriggers = false;
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 10, pins).point.x, 2.25f, 1e-4f);
    // Turned upright, the wall spans y from 1 to 5 around its centre at 3.
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {0, 1}).point.y, 1, 1e-4f);  // turned wall: 4 high
    // Relative to the wedge this is (0.2, 0.1), below the slope x + y = 1. The next point is (0.6,
    // 0.6), beyond the slope but still within the bounding square.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({-2.8f, 0.1f})), "Wedge");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({-2.4f, 0.6f})), "none");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0, -3})), "none");  // disabled in content
    auto* handle = engine::GameObject::Find("Board/Handle");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->GetComponent<engine::Rigidbody2D>()->isKinematic());
    // The link to the body must hold although the collider is disabled and listed before the body
    // in the content.
    EXPECT_EQ(handle->GetComponent<engine::CircleCollider2D>()->attachedRigidbody(),
              handle->GetComponent<engine::Rigidbody2D>());
    auto hits = engine::Physics::RaycastAll({0, 0, -0.5f}, {0, 0, 1}, 10,
                                            engine::LayerMask::GetMask({"WinCheck"}));
    ASSERT_EQ(hits.size(), 1u);
    // Zone's centre is at z = 1 + 0.5 = 1.5 with half depth 0.5, so its face is at z = 1, which is
    // 1.5 from the start.
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);

    // A clone carries its colliders with it.
    engine::GameObject* copy = engine::Instantiate(engine::GameObject::Find("Board/Pin"));
    copy->transform()->SetPosition({0, 6, 0});
    // Triggers are still switched off, so it is the cloned solid circle at offset (0.5, 0) that
    // answers. Comparing with copy->name avoids assuming how clones are named.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0.5f, 6})), copy->name);
    EXPECT_EQ(copy->GetComponents<engine::CircleCollider2D>().size(), 2u);
}

}  // namespace
