// Camera: pixel, viewport and world conversions at several screen shapes, and Camera::main().
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::Camera;
using engine::Screen;
using engine::Vec3;
using physicstest::PhysicsTest;

// Checks the camera's conversions between world, viewport and screen space against positions
// worked out by hand, and the choice Camera::main() makes among several cameras. MakeCamera builds
// the cameras, tagged as main unless told otherwise, and ExpectNear compares the results component
// by component. The conversions depend on the static screen size, so a test sets it before
// converting.
Camera* MakeCamera(const std::string& name, Vec3 position, bool mainTag = true) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    if (mainTag) go->SetTag("MainCamera");
    return go->AddComponent<Camera>();
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(PhysicsTest, CameraConvertsBothWaysAtEveryAspect) {
    Camera* cam = MakeCamera("Main Camera", {1, 2, -10});
    cam->orthographicSize = 5;
    const struct {
        int w, h;
    } screens[] = {{1080, 1920}, {1920, 1080}, {1000, 1000}, {540, 960}, {1125, 2436}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        Screen::SetSize(s.w, s.h);
        float a = static_cast<float>(s.w) / static_cast<float>(s.h);
        EXPECT_FLOAT_EQ(cam->aspect(), a);
        // orthographicSize is half the height of the view, so 5 means 10 units from bottom to top:
        // 1920 pixels of height give 192 per unit, whatever the width.
        EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), s.h / 10.0f);
        float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
        // The camera's axis lands in the middle of the screen, 10 units in front of it.
        ExpectNear(cam->WorldToScreenPoint({1, 2, 0}), {W / 2, H / 2, 10});
        // The top-right corner of the view is orthographicSize up and size x aspect across.
        ExpectNear(cam->WorldToScreenPoint({1 + 5 * a, 2 + 5, 0}), {W, H, 10});
        // The z of a screen point is its distance from the camera: 10 in front of a camera at z
        // -10 is the world plane z = 0.
        ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {1 - 5 * a, 2 - 5, 0});
        ExpectNear(cam->ViewportToWorldPoint({0.25f, 0.75f, 10}), {1 - 2.5f * a, 2 + 2.5f, 0});
        ExpectNear(cam->WorldToViewportPoint({1 - 2.5f * a, 2 + 2.5f, 0}), {0.25f, 0.75f, 10});
        ExpectNear(cam->ScreenToViewportPoint({W, H / 2, 3}), {1, 0.5f, 3});
        ExpectNear(cam->ViewportToScreenPoint({0.5f, 1, 3}), {W / 2, H, 3});
        // The last point lies far off the screen, so the round trip also shows that nothing is
        // clamped to the edges.
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(-3.3f, 7.1f, 2), Vec3(12, -40, 0.5f)})
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
    }
}

TEST_F(PhysicsTest, CameraConversionsFollowItsTransform) {
    Camera* cam = MakeCamera("Main Camera", {0, 0, -10});
    cam->transform()->SetEulerAngles({0, 0, 90});  // rolled a quarter turn
    // The right edge is 5 units along the camera's own x axis, which the roll has turned to world
    // y.
    Screen::SetSize(1000, 1000);
    // Screen right is world up now.
    ExpectNear(cam->ScreenToWorldPoint({1000, 500, 10}), {0, 5, 0});
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {1000, 500, 10});
}

TEST_F(PhysicsTest, MainCameraPrefersTheTaggedEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera("Plain", {}, false);
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera("Tagged", {});
    Camera* second = MakeCamera("Second", {});
    // Two enabled cameras carry the tag now, and the one created first wins.
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    tagged->SetEnabled(true);
    EXPECT_EQ(Camera::main(), tagged);
    plain->depth = 5;
    tagged->depth = -1;
    auto all = Camera::allCameras();
    // The inactive second camera is left out, and the rest are sorted by rising depth, -1 before
    // 5, although plain was created first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], tagged);
    EXPECT_EQ(all[1], plain);
    engine::Object::Destroy(tagged->gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), plain);
}

}  // namespace
