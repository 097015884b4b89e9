// Camera fitRect: the view grows so a world rectangle (the board) stays whole on any screen
// shape, never shrinks below orthographicSize, and pointer conversions and drawing follow it.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The sandbox board: 5.2 × 6.6 units around the origin, seen by a camera of half-height 4.2.
const Rect kBoard{-2.6f, -3.3f, 5.2f, 6.6f};

class CameraFitTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 4.2f;
        camera->fitRect = kBoard;
    }
    void TearDown() override {
        RenderSystem::SetDevice(nullptr);
        EngineTest::TearDown();
        Screen::SetSize(1080, 1920);
    }
    Camera* camera = nullptr;
};

TEST_F(CameraFitTest, BoardStaysWholeOnPortraitAndLandscapeScreens) {
    const struct Case {
        int w, h;
        float minimum;   // orthographicSize
        float want;      // effective half-height
        bool widthBinds; // the board touches the left and right edges
    } cases[] = {
        {1080, 1920, 4.2f, 2.6f * 1920 / 1080, true},
        {1080, 2340, 4.2f, 2.6f * 2340 / 1080, true},
        {1080, 2340, 6.0f, 6.0f, false},  // a larger authored size still applies on top
        {1920, 1080, 4.2f, 4.2f, false},  // landscape: the authored size already shows it all
        {1920, 1080, 3.0f, 3.3f, false},  // ... or the board's height binds
        {1000, 1000, 1.0f, 3.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " orthographicSize " << c.minimum);
        Screen::SetSize(c.w, c.h);
        camera->orthographicSize = c.minimum;
        EXPECT_NEAR(camera->effectiveOrthographicSize(), c.want, 1e-3f);
        EXPECT_NEAR(camera->pixelsPerUnit(), c.h / (2 * c.want), 1e-3f);
        const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        Vec3 bl = camera->WorldToScreenPoint({kBoard.x, kBoard.y, 0});
        Vec3 tr = camera->WorldToScreenPoint({kBoard.x + kBoard.width, kBoard.y + kBoard.height, 0});
        EXPECT_GE(bl.x, -0.01f);
        EXPECT_GE(bl.y, -0.01f);
        EXPECT_LE(tr.x, W + 0.01f);
        EXPECT_LE(tr.y, H + 0.01f);
        if (c.widthBinds) {
            EXPECT_NEAR(bl.x, 0, 0.05f);
            EXPECT_NEAR(tr.x, W, 0.05f);
        }
        // A pointer at the screen's corner reads the world corner of the grown view.
        Vec3 corner = camera->ScreenToWorldPoint({W, H, 10});
        EXPECT_NEAR(corner.x, c.want * W / H, 1e-3f);
        EXPECT_NEAR(corner.y, c.want, 1e-3f);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2.5f, -3.2f, 0), Vec3(-7, 9, 0)}) {
            Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
}

TEST_F(CameraFitTest, OffCentreRectAndZeroSizeTurnsItOff) {
    Screen::SetSize(1000, 1000);
    camera->orthographicSize = 1;
    // Reaching 5 units to the right of the camera needs half-width 5 on a square screen.
    camera->fitRect = {1, -1, 4, 2};
    EXPECT_NEAR(camera->effectiveOrthographicSize(), 5, 1e-4f);
    camera->fitRect = {1, -1, 0, 2};
    EXPECT_FLOAT_EQ(camera->effectiveOrthographicSize(), 1);
    camera->fitRect = {1, -1, 4, 0};
    EXPECT_FLOAT_EQ(camera->effectiveOrthographicSize(), 1);
}

TEST_F(CameraFitTest, LoadsFromContentAndShowsInTheDump) {
    Json node = Json::parse(R"({"name": "Cam", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera", "orthographicSize": 4.2, "fitRect": [-2.6, -3.3, 5.2, 6.6]}]})");
    GameObject* go = SceneLoader::BuildNode("inline", node, nullptr);
    ASSERT_NE(go, nullptr);
    Camera* cam = go->GetComponent<Camera>();
    EXPECT_EQ(cam->fitRect, kBoard);
    Json dumped = SceneLoader::DumpObject(go);
    const Json& fields = dumped["components"][1];
    ASSERT_EQ(fields["type"], "Camera");
    ASSERT_TRUE(fields["fitRect"].is_array() && fields["fitRect"].size() == 4) << dumped.dump();
    EXPECT_NEAR(fields["fitRect"][2].get<float>(), 5.2f, 1e-5f);

    std::vector<std::string> errors;
    Json bad = Json::parse(R"({"name": "Bad", "components": [{"type": "Camera", "fitRect": [1, 2, 3]}]})");
    GameObject* badGo = SceneLoader::BuildNode("inline", bad, nullptr, &errors);
    ASSERT_NE(badGo, nullptr);
    EXPECT_EQ(badGo->GetComponent<Camera>()->fitRect, Rect{});
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("fitRect"), std::string::npos) << errors.front();
}

TEST_F(CameraFitTest, TheFrameShowsTheWholeBoardAtNineBySixteen) {
    Screen::SetSize(180, 320);
    auto device = RenderDevice::CreateOffscreen(180, 320);
    RenderSystem::SetDevice(device.get());
    camera->backgroundColor = Color::black();
    GameObject* board = GameObject::Create("Board");
    auto* mesh = board->AddComponent<MeshRenderer>();
    mesh->size = {kBoard.width, kBoard.height};
    mesh->color = Color::white();
    Frames(1);
    // The board spans the screen's width: both edge columns are white in the middle row, and
    // the rows above and below the board stay background.
    EXPECT_GT(device->ReadPixel(0, 160).r, 200);
    EXPECT_GT(device->ReadPixel(179, 160).r, 200);
    EXPECT_LT(device->ReadPixel(90, 319).r, 30);
    EXPECT_LT(device->ReadPixel(90, 0).r, 30);
}

}  // namespace
