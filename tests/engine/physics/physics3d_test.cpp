// Physics::RaycastAll: every turned, scaled or stacked box along a 3D ray, nearest first.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::BoxCollider;
using engine::Physics;
using engine::Vec3;
using physicstest::PhysicsTest;

// Layer number of "WinCheck", the default for Box3. Masks shift it into a bit: 1 << 9.
constexpr int kWinCheck = 9;

// Builds a box whose position and angles are in world space even under a parent, because both are
// set after parenting. The size stays local and is multiplied by the parent's scale.
BoxCollider* Box3(const std::string& name, Vec3 position, Vec3 size, Vec3 euler = {},
                  int layer = kWinCheck, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    go->SetLayer(layer);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

// Keeps the order of the hits, so comparing name lists checks sorting as well as content.
std::vector<std::string> Names(const std::vector<engine::RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject()->name);
    return out;
}

// Back is created first but lies farthest away, so creation order cannot pass for distance order.
// Beside starts at x = 2.5, well off the ray.
TEST_F(PhysicsTest, RaycastAllReportsEveryStackedBoxNearestFirst) {
    Box3("Back", {0, 0, 2}, {10, 10, 1});
    Box3("Zone", {0, 0, 0}, {1, 1, 0.2f});
    Box3("Flat", {0, 0, 1}, {2, 2, 0});  // no thickness: still crossed
    Box3("Beside", {3, 0, 0}, {1, 1, 1});
    auto hits = Physics::RaycastAll({0, 0, -0.5f}, {0, 0, 1}, 10, 1 << kWinCheck);
    // Asserts rather than expects, because the lines below index three hits.
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Zone", "Flat", "Back"}));
    // Zone is 0.2 thick, so its front face is at z = -0.1, which is 0.4 from the start at -0.5.
    // Back's front face is at 2 - 0.5 = 1.5, giving 2.0.
    EXPECT_NEAR(hits[0].distance, 0.4f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[2].distance, 2.0f, 1e-5f);
    EXPECT_NEAR(hits[0].point.z, -0.1f, 1e-6f);
    EXPECT_EQ(hits[0].normal, Vec3(0, 0, -1));
    EXPECT_EQ(hits[0].transform(), hits[0].collider->transform());
}

// Each probe sits where an axis-aligned box would answer differently from the turned or scaled
// one.
TEST_F(PhysicsTest, RaycastAllTestsTheTurnedAndScaledBoxExactly) {
    // A unit box turned 45 degrees about z at (10, 0): a diamond reaching 0.707 along x and y.
    Box3("Diamond", {10, 0, 5}, {1, 1, 1}, {0, 0, 45});
    // A unit box turned 45 degrees about y: the ray meets its front edge 0.707 before the centre.
    Box3("Edge", {20, 0, 5}, {1, 1, 1}, {0, 45, 0});
    // Scaled by its parent to 4 deep, then offset by its centre.
    auto* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition({30, 0, 0});
    parent->transform()->SetLocalScale({1, 1, 4});
    // The position given is in world space, so Deep sits at x = 30 on top of its parent and not at
    // 60.
    auto* deep = Box3("Deep", {30, 0, 0}, {1, 1, 1}, {}, kWinCheck, parent->transform());
    // The centre is scaled like the size: it lands at z = 1 * 4 = 4 with half depth 2, so the
    // front face is at z = 2, the distance in the table.
    deep->center = {0, 0, 1};  // 4 units further along z after the scale

    struct Case {
        const char* name;
        Vec3 origin;
        const char* expect;
        float distance;
    };
    // Across the diamond a point is inside when |x| + |y| is at most 0.707 from its centre: 0.65 +
    // 0 is in, 0.45 + 0.45 = 0.9 is out. At x = 30.6 the ray misses Deep, because the parent's x
    // scale is 1 and the side stays at 30.5.
    const Case cases[] = {
        {"diamond centre", {10, 0, 0}, "Diamond", 4.5f},
        {"inside the diamond, outside the unturned square", {10.65f, 0, 0}, "Diamond", 4.5f},
        {"inside the unturned square only", {10.45f, 0.45f, 0}, "none", 0},
        {"edge on", {20, 0, 0}, "Edge", 5 - std::sqrt(0.5f)},
        {"scaled and offset", {30, 0, 0}, "Deep", 2},
        {"beside the scaled box", {30.6f, 0, 0}, "none", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hits = Physics::RaycastAll(c.origin, {0, 0, 1});
        if (std::string(c.expect) == "none") {
            EXPECT_TRUE(hits.empty());
            continue;
        }
        // Exactly one box may be hit; a neighbour showing up in the list fails the row.
        ASSERT_EQ(Names(hits), std::vector<std::string>{c.expect});
        EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
    }
    // The normal of a turned face is turned with it.
    auto side = Physics::RaycastAll({0, 0, 5}, {1, 0, 0}, 100);
    ASSERT_FALSE(side.empty());
    EXPECT_EQ(side[0].collider->gameObject()->name, "Diamond");
    EXPECT_NEAR(side[0].distance, 10 - std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(side[0].normal.x, -std::sqrt(0.5f), 1e-4f);
    // The ray meets the corner where two faces join, and either face may supply the normal. Their
    // y components differ only in sign, hence the absolute value.
    EXPECT_NEAR(std::fabs(side[0].normal.y), std::sqrt(0.5f), 1e-4f);
}

// From z = -1 the front faces are 1.5, 3.5 and 8.5 away. A limit of 5 therefore drops Far and
// keeps the other two.
TEST_F(PhysicsTest, RaycastAllFiltersByLayerStateDistanceAndStart) {
    auto* near = Box3("Near", {0, 0, 1}, {1, 1, 1});
    auto* other = Box3("OtherLayer", {0, 0, 3}, {1, 1, 1}, {}, 0);
    Box3("Far", {0, 0, 8}, {1, 1, 1});
    Vec3 o{0, 0, -1}, fwd{0, 0, 1};
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd)),
              (std::vector<std::string>{"Near", "OtherLayer", "Far"}));
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd, INFINITY, 1 << kWinCheck)),
              (std::vector<std::string>{"Near", "Far"}));
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd, 5)),
              (std::vector<std::string>{"Near", "OtherLayer"}));
    // The direction's length must not stretch the reach: without normalising, 2 * 5 = 10 would
    // bring Far back in.
    EXPECT_EQ(Names(Physics::RaycastAll(o, {0, 0, 2}, 5)),
              (std::vector<std::string>{"Near", "OtherLayer"}));
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 1}, fwd)),
              (std::vector<std::string>{"OtherLayer", "Far"}));  // starts inside Near
    EXPECT_TRUE(Physics::RaycastAll(o, {0, 0, 0}).empty());
    // Two ways to leave the queries, on different boxes: the component is switched off, or its
    // whole object is.
    near->SetEnabled(false);
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd)), (std::vector<std::string>{"Far"}));
    EXPECT_TRUE(Physics::RaycastAll(o, {0, 0, -1}).empty());  // pointing away
}

}  // namespace
