// World renderers drawn through a camera into an off-screen target, checked by probing pixels of
// the frame: where sprites and lines sit, what covers what, what the camera hides.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Color32 got, Color32 want, int tol = 3) {
    // Taking the channels as int lets a difference go below zero before abs.
    auto d = [](int a, int b) { return std::abs(a - b); };
    // Alpha is not compared, and each of the three colour channels may be off by tol on its own:
    // with the default of 3, (252, 3, 0) still counts as red, while (251, 0, 0) does not.
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
        return ::testing::AssertionSuccess();
    // The int casts make the channels print as numbers rather than as characters.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                         << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

// Non-zero in all three channels and far from the colours the tests draw, so an uncovered pixel
// can't be mistaken for a drawn one or for plain black.
const Color32 kBackground(20, 40, 60, 255);
const Color32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// Records in `calls` when its OnGUI runs and whether a render device was set at that moment.
// `calls` must be set before the first frame, because OnGUI uses it without a null check.
struct GuiProbe : Behaviour {
    ENGINE_COMPONENT(GuiProbe)
    std::vector<std::string>* calls = nullptr;
    void OnGUI() override { calls->push_back(RenderSystem::current() ? "gui" : "gui-nodevice"); }
};

// 200×400 pixels, camera at the origin with half-height 2: 100 pixels per world unit, the world
// point (0, 0) at pixel (100, 200).
class WorldRenderTest : public enginetest::EngineTest {
protected:
    // The base set-up comes first because the camera object is created in the world it prepares.
    // The screen size and the device size must agree, since the pixel positions in the tests are
    // worked out from 200×400.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(200, 400);
        device = RenderDevice::CreateOffscreen(200, 400);
        RenderSystem::SetDevice(device.get());
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // The camera looks along +z from -10, so a smaller z is nearer to it. The depths used by
        // the tests, -5 to 5, all lie in front of it.
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        // Half-height 2 means 4 world units over 400 pixels. A world point (x, y) lands at pixel
        // (100 + 100x, 200 + 100y), and x from -1 to 1 is visible.
        camera->orthographicSize = 2;
        camera->backgroundColor = kBackground;
    }
    // The render system holds a plain pointer to the device, so it is cleared while the fixture
    // still owns the device. The screen size is global and is put back for the tests that follow.
    void TearDown() override {
        RenderSystem::SetDevice(nullptr);
        EngineTest::TearDown();
        Screen::SetSize(1080, 1920);
    }
    // A 1×1 world-unit white sprite tinted `color` at `pos`.
    SpriteRenderer* Square(const char* name, Vec3 pos, Color color) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        // 4 texels at 4 pixels per unit make one world unit, and the centred pivot puts `pos` in
        // the middle. At the origin the square therefore covers pixels 50..150 × 150..250.
        sr->sprite = Sprite::Create(Texture::Solid(4, 4, Color32(255, 255, 255, 255), "white"), {0.5f, 0.5f}, 4);
        sr->color = color;
        return sr;
    }
    // y counts from the bottom of the frame: a larger world y is read at a larger pixel y.
    Color32 At(int x, int y) { return device->ReadPixel(x, y); }
    // Owned here; the render system is given the raw pointer.
    std::unique_ptr<RenderDevice> device;
    Camera* camera = nullptr;
};

TEST_F(WorldRenderTest, SpritesSitWhereTheCameraPutsThemOnTheBackground) {
    Square("A", {0, 0, 0}, Color::red());
    // Covers pixels 0..100 × 300..400, well apart from A.
    Square("B", {-0.5f, 1.5f, 0}, Color::green());
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kRed));
    EXPECT_TRUE(Near(At(51, 151), kRed));      // inside the bottom-left corner of A
    EXPECT_TRUE(Near(At(48, 148), kBackground));
    EXPECT_TRUE(Near(At(50, 350), kGreen));    // B centred at pixel (50, 350)
    EXPECT_TRUE(Near(At(180, 20), kBackground));
    // The camera moves the view, not the objects.
    camera->transform()->SetPosition({1, 0, -10});
    // Moving the camera one unit right shifts the picture 100 pixels left: A is now centred on
    // pixel (0, 200) and ends at x = 50, which leaves (100, 200) empty.
    Frames(1);
    EXPECT_TRUE(Near(At(0, 200), kRed));
    EXPECT_TRUE(Near(At(100, 200), kBackground));
}

TEST_F(WorldRenderTest, SortingOrderThenDepthThenCreation) {
    struct Case {
        const char* name;
        int orderA, orderB;
        float zA, zB;
        Color32 want;  // colour where both overlap; A is created first
    };
    // In the last two rows depth and sorting order disagree, so they show which one wins. In the
    // third, A lies farther away (z 5 against -5) but has order 1 against 0, and red is expected.
    const Case cases[] = {
        {"later created draws on top", 0, 0, 0, 0, kGreen},
        {"nearer (smaller z) on top", 0, 0, -1, 0, kRed},
        {"sorting order beats depth", 1, 0, 5, -5, kRed},
        {"lower sorting order below", -1, 0, -5, 5, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set-up and tear-down run inside the loop so that each row is drawn with its own device
        // and camera.
        EngineTest::SetUp();
        SetUp();
        SpriteRenderer* a = Square("A", {0, 0, c.zA}, Color::red());
        // Shifted by 20 pixels, B covers x 70..170 and A covers 50..150. They overlap from 70 to
        // 150, and the probe at x = 110 reads whichever was drawn last.
        SpriteRenderer* b = Square("B", {0.2f, 0, c.zB}, Color::green());
        a->sortingOrder = c.orderA;
        b->sortingOrder = c.orderB;
        Frames(1);
        EXPECT_TRUE(Near(At(110, 200), c.want));
        TearDown();
    }
}

TEST_F(WorldRenderTest, CullingMaskHidesLayersAndDisabledThingsAreNotDrawn) {
    SpriteRenderer* s = Square("Hint", {0, 0, 0}, Color::red());
    s->gameObject()->SetLayer(10);
    // Bit n of the mask stands for layer n. Clearing bit 10 hides layer 10 and leaves the others
    // visible, so moving the object to layer 0 brings it back without touching the camera.
    camera->cullingMask = ~(1 << 10);
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kBackground));
    s->gameObject()->SetLayer(0);
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kRed));
    s->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kBackground));
    // Enabled again first, so that the inactive object is the one reason left for the sprite to be
    // hidden.
    s->SetEnabled(true);
    s->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kBackground));
    // The count shows that the renderer was skipped, not drawn somewhere out of view.
    EXPECT_EQ(RenderSystem::lastRendererCount(), 0);
}

TEST_F(WorldRenderTest, TransformScaleRotationAndFlips) {
    SpriteRenderer* s = Square("S", {0, 0, 0}, Color::white());
    Color32 px[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};  // left red, right blue
    Texture t = Texture::FromPixels(2, 1, px, "lr");
    // Point sampling keeps a hard edge between the two texels; a smoothing filter would blend red
    // into blue around the middle.
    t.SetFilterMode(FilterMode::Point);
    s->sprite = Sprite::Create(t, {0.5f, 0.5f}, 2);  // 1×0.5 world units
    s->transform()->SetLocalScale({2, 2, 1});         // 2×1 on screen: pixels 0..200, 150..250
    Frames(1);
    EXPECT_TRUE(Near(At(20, 200), kRed));
    EXPECT_TRUE(Near(At(180, 200), kBlue));
    EXPECT_TRUE(Near(At(100, 260), kBackground));
    s->flipX = true;
    Frames(1);
    EXPECT_TRUE(Near(At(20, 200), kBlue));
    s->flipX = false;
    // A quarter turn counter-clockwise about z moves the right (blue) end to the top. The sprite
    // now covers pixels 50..150 × 100..300, so (20, 200), red before, shows the background.
    s->transform()->SetEulerAngles({0, 0, 90});  // rotated: now tall, red at the bottom
    Frames(1);
    EXPECT_TRUE(Near(At(100, 120), kRed));
    EXPECT_TRUE(Near(At(100, 280), kBlue));
    EXPECT_TRUE(Near(At(20, 200), kBackground));
}

TEST_F(WorldRenderTest, SlicedSpritesKeepTheirBordersWhenResized) {
    // 8×8 texture at 8 pixels per unit (1×1 world unit): a 2-pixel red frame = 0.25 units = 25
    // screen pixels, whatever size the sprite is stretched to.
    std::vector<Color32> px(64, Color32(255, 0, 0, 255));
    // Texels 2 to 5 in both directions turn blue, which leaves a red frame two texels wide.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) px[y * 8 + x] = Color32(0, 0, 255, 255);
    Texture t = Texture::FromPixels(8, 8, px.data(), "frame8");
    t.SetFilterMode(FilterMode::Point);
    SpriteRenderer* s = Square("Panel", {0, 0, 0}, Color::white());
    // The border is given in texels of the source image. When the sprite is resized, the middle
    // part stretches and the border keeps its 25 pixels.
    s->sprite = Sprite::Create(t, Rect{0, 0, 8, 8}, {0.5f, 0.5f}, 8, SpriteBorder{2, 2, 2, 2});
    s->drawMode = SpriteDrawMode::Sliced;
    s->size = {1.8f, 1.0f};  // pixels 10..190 × 150..250
    Frames(1);
    EXPECT_TRUE(Near(At(20, 200), kRed));    // inside the 25-pixel left border
    // This probe tells slicing from plain stretching. A stretched frame would be a quarter of 180
    // pixels wide, 45, and reach x = 55, so x = 40 would be red; the sliced border ends at x = 35.
    EXPECT_TRUE(Near(At(40, 200), kBlue));   // past it
    EXPECT_TRUE(Near(At(160, 200), kBlue));
    EXPECT_TRUE(Near(At(180, 200), kRed));
    // The height is still one unit, so the top border covers y 225..250: 240 falls inside it and
    // 220 below it.
    EXPECT_TRUE(Near(At(100, 240), kRed));   // top border
    EXPECT_TRUE(Near(At(100, 220), kBlue));
}

TEST_F(WorldRenderTest, MissingSpriteArtShowsThePlaceholder) {
    // The path must be looked up afresh here, so that the error below is logged during this test
    // even if something asked for the same path earlier.
    Assets::ClearCache();
    GameObject* go = GameObject::Create("Broken");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSpritePath("art/missing_pin.svg");
    // There is no image to take a size from, so it is set by hand. The placeholder covers pixels
    // 50..150 × 150..250, which puts (52, 247) in its top-left corner.
    sr->size = {1, 1};
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "art/missing_pin.svg"));
    // The checker is magenta and black, magenta in the top-left cell.
    EXPECT_TRUE(Near(At(52, 247), Color32(255, 0, 255, 255)));
    EXPECT_TRUE(Near(At(40, 200), kBackground));
}

TEST_F(WorldRenderTest, ThickLineCoversItsPathWithRoundCaps) {
    GameObject* go = GameObject::Create("Rope");
    auto* line = go->AddComponent<LineRenderer>();
    // In pixels: (50, 100) to (150, 100) to (150, 200).
    line->SetPositions({{-0.5f, -1, 0}, {0.5f, -1, 0}, {0.5f, 0, 0}});  // an L: right then up
    line->startWidth = line->endWidth = 0.2f;                             // 20 pixels
    line->startColor = line->endColor = Color::green();
    Frames(1);
    // The two loops walk both legs in steps of 10 pixels and share the corner, so a gap at the
    // joint would be noticed.
    for (int x = 50; x <= 150; x += 10) EXPECT_TRUE(Near(At(x, 100), kGreen)) << x;
    for (int y = 100; y <= 200; y += 10) EXPECT_TRUE(Near(At(150, y), kGreen)) << y;
    EXPECT_TRUE(Near(At(100, 115), kBackground));  // just past the half width
    // The cap has the half width, 10 pixels, as its radius and reaches x = 40: 44 is covered and
    // 36 is not.
    EXPECT_TRUE(Near(At(44, 100), kGreen));        // round cap before the start
    EXPECT_TRUE(Near(At(36, 100), kBackground));
    // The point lies 8 pixels right of and 8 below the corner, about 11.3 away. A round joint of
    // radius 10 would miss it, while the mitre fills the corner out to (160, 90).
    EXPECT_TRUE(Near(At(158, 92), kGreen));        // the mitred outer corner
    EXPECT_TRUE(Near(At(100, 150), kBackground));
}

TEST_F(WorldRenderTest, LineTextureTilesAndScrollsWithTheMaterialOffset) {
    Color32 px[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    auto mat = std::make_shared<Material>();
    mat->mainTexture = Texture::FromPixels(2, 1, px, "stripes");
    mat->mainTexture.SetFilterMode(FilterMode::Point);
    GameObject* go = GameObject::Create("Rope");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetSharedMaterial(mat);
    line->textureMode = LineTextureMode::Tile;  // one repeat per world unit
    line->numCapVertices = 0;
    // The line runs across the whole frame, pixels 0 to 200, so one repeat of the texture takes
    // 100 pixels.
    line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
    line->startWidth = line->endWidth = 0.2f;
    Frames(1);
    // From x = -1: red for half a unit, blue for half, then again.
    EXPECT_TRUE(Near(At(25, 200), kRed));
    EXPECT_TRUE(Near(At(75, 200), kBlue));
    EXPECT_TRUE(Near(At(125, 200), kRed));
    // Half a repeat swaps the colours. At x = 25 the texture coordinate goes from 0.25 to -0.25,
    // which wraps round to 0.75, the blue half.
    line->material()->mainTextureOffset = {-0.5f, 0};
    Frames(1);
    EXPECT_TRUE(Near(At(25, 200), kBlue));
    EXPECT_TRUE(Near(At(125, 200), kBlue));
    // The coordinate is now x / 200: pixel 75 gives 0.375 (red) and pixel 125 gives 0.625 (blue),
    // the reverse of what tiling showed at both places.
    line->textureMode = LineTextureMode::Stretch;  // once over the whole length
    line->material()->mainTextureOffset = {0, 0};
    Frames(1);
    EXPECT_TRUE(Near(At(75, 200), kRed));
    EXPECT_TRUE(Near(At(125, 200), kBlue));
}

TEST_F(WorldRenderTest, MaterialInstancesLeaveTheSharedAssetAlone) {
    MaterialPtr shared = Material::Load("materials/demo_rope.json");
    ASSERT_TRUE(shared->mainTexture.valid());
    // A valid texture may still be the placeholder for art that could not be loaded, so both are
    // checked.
    EXPECT_FALSE(shared->mainTexture.isPlaceholder());
    EXPECT_EQ(Material::Load("materials/demo_rope.json"), shared);  // one asset
    // The squares cover x up to 90 and from 110 on, so they don't overlap and each can be probed
    // by itself.
    SpriteRenderer* a = Square("A", {-0.6f, 0, 0}, Color::white());
    SpriteRenderer* b = Square("B", {0.6f, 0, 0}, Color::white());
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    a->sprite.texture = b->sprite.texture = Texture::Solid(4, 4, Color32(128, 128, 128, 255));

    // The first call to material() copies the shared material for this renderer and switches the
    // renderer to the copy. Changes made through it stay with `a`.
    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);           // made once
    EXPECT_EQ(a->sharedMaterial().get(), own);  // and used from then on
    EXPECT_TRUE(a->hasMaterialInstance());
    // The copy refers to the same texture; the pixels are not duplicated.
    EXPECT_EQ(own->mainTexture, shared->mainTexture);
    own->SetColor(Color::red());
    own->SetColor("_EmissionColor", Color{0, 0, 0.5f, 1});
    EXPECT_TRUE(own->HasProperty("_EmissionColor"));
    EXPECT_FALSE(shared->HasProperty("_EmissionColor"));
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared);
    // For a, 128 × red gives (128, 0, 0), and the emission of 0.5 adds about 128 of blue. Both
    // squares show their sprite's grey, so the material's own mainTexture does not replace the
    // texture of a sprite.
    Frames(1);
    // a: grey × red + emission blue; b: plain grey.
    EXPECT_TRUE(Near(At(40, 200), Color32(128, 0, 128, 255), 4));
    EXPECT_TRUE(Near(At(160, 200), Color32(128, 128, 128, 255), 4));
}

TEST_F(WorldRenderTest, MissingMaterialIsLoggedAndPlainWhite) {
    MaterialPtr m = Material::Load("materials/none_such.json");
    // A failed load returns a usable default instead of null, so callers can go on drawing. White
    // leaves a tinted colour unchanged, and black emission adds nothing.
    ASSERT_TRUE(m);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "materials/none_such.json"));
    EXPECT_EQ(m->color(), Color::white());
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::black());
}

TEST_F(WorldRenderTest, MeshShapesFillTheirOutline) {
    GameObject* go = GameObject::Create("Block");
    auto* mesh = go->AddComponent<MeshRenderer>();
    mesh->shape = MeshShape::RoundedRect;
    mesh->size = {1.6f, 1.0f};
    // The block covers pixels 20..180 × 150..250 with a corner radius of 30, so the lower left arc
    // is centred on (50, 180). (22, 152) is about 40 pixels from there and cut away; (40, 160) is
    // about 22 away and filled.
    mesh->cornerRadius = 0.3f;
    mesh->color = Color{0, 0, 1, 1};
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kBlue));
    EXPECT_TRUE(Near(At(22, 200), kBlue));          // straight left edge
    EXPECT_TRUE(Near(At(22, 152), kBackground));    // rounded corner cut away
    EXPECT_TRUE(Near(At(40, 160), kBlue));
    // The same component changes shape between two frames, so its geometry has to follow its
    // fields. The circle's radius is 50: (60, 160) lies inside its bounding square but about 57
    // pixels from the centre.
    mesh->shape = MeshShape::Circle;
    mesh->size = {1, 1};
    Frames(1);
    EXPECT_TRUE(Near(At(100, 248), kBlue));
    EXPECT_TRUE(Near(At(60, 160), kBackground));
}

TEST_F(WorldRenderTest, OverlaysDrawAfterTheWorldAndTheGuiBetweenThem) {
    std::vector<std::string> calls;
    GameObject::Create("Gui")->AddComponent<GuiProbe>()->calls = &calls;
    Square("A", {0, 0, 0}, Color::red());
    // The passes are added in the reverse of the order expected below, which shows that the order
    // value decides and not the time of adding.
    int late = RenderSystem::AddOverlayPass([&](RenderDevice&) { calls.push_back("top"); }, RenderSystem::kGuiOrder + 5);
    int canvas = RenderSystem::AddOverlayPass(
        [&](RenderDevice& d) {
            calls.push_back("canvas");
            // Fills pixels 90..110 × 190..210, so the red square stays visible around it.
            d.FillRect({90, 190, 20, 20}, Color::green());
        },
        0);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"canvas", "gui", "top"}));
    EXPECT_TRUE(Near(At(100, 200), kGreen));  // the canvas covers the world
    EXPECT_TRUE(Near(At(80, 200), kRed));
    // Both callbacks hold references to the local `calls`, so they must be removed before this
    // test returns.
    RenderSystem::RemoveOverlayPass(late);
    RenderSystem::RemoveOverlayPass(canvas);
    calls.clear();
    RenderSystem::SetDevice(nullptr);  // update-only: the GUI still runs
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"gui-nodevice"}));
}

TEST_F(WorldRenderTest, ParticlesEmitMoveAndExpire) {
    GameObject* go = GameObject::Create("Sparks");
    go->transform()->SetPosition({0, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    // Neither awakening nor a rate may add particles in this first half, so the count comes from
    // Emit alone.
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->startLifetime = 0.5f;
    ps->startSpeed = 1;
    ps->startSize = ps->endSize = 0.3f;
    ps->startColor = ps->endColor = Color::red();
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 20);
    Frames(1);
    EXPECT_GT(RenderSystem::lastRendererCount(), 0);
    // The distance is checked, not the direction: speed 1 over one frame of 1/60 second.
    for (auto& p : ps->particles()) EXPECT_NEAR(p.position.magnitude(), 1.0f / 60, 1e-3);
    // 41 frames in all, about 0.68 seconds against a lifetime of 0.5.
    Frames(40);  // past their lifetime
    EXPECT_EQ(ps->particleCount(), 0);

    // 30 per second over 60 frames gives about 30. With a lifetime of 10 seconds none of them
    // expires during the rest of the test.
    ps->rateOverTime = 30;
    ps->startLifetime = 10;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Frames(60);
    EXPECT_NEAR(ps->particleCount(), 30, 2);
    ps->Stop();
    Frames(60);
    EXPECT_NEAR(ps->particleCount(), 30, 2);  // stopped emitting, the live ones remain
    // With true, Stop also removes the live particles at once.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(WorldRenderTest, RenderersLoadFromSceneContent) {
    Json scene;
    std::string error;
    ASSERT_TRUE(ParseJson(R"({"objects": [
        {"name": "Pin", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "SpriteRenderer", "sprite": "art/white_square.svg", "color": "#00FF00",
                         "sortingOrder": 2}]},
        {"name": "Rope", "components": [{"type": "LineRenderer", "positions": [[-1, -1], [1, -1]],
                         "startWidth": 0.1, "endWidth": 0.1, "startColor": "#FF0000", "endColor": "#FF0000",
                         "textureMode": "Tile", "material": "materials/demo_rope.json"}]}
    ]})", scene, error)) << error;
    // Loads into the active scene, or creates one if there is none.
    ASSERT_TRUE(SceneLoader::LoadJsonInto(World::Get().activeScene() ? World::Get().activeScene()
                                                                     : World::Get().CreateScene("t"),
                                          "inline", scene));
    auto* sr = GameObject::Find("Pin")->GetComponent<SpriteRenderer>();
    auto* line = GameObject::Find("Rope")->GetComponent<LineRenderer>();
    ASSERT_TRUE(sr && line);
    EXPECT_EQ(sr->sortingOrder, 2);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->textureMode, LineTextureMode::Tile);
    // The loader and Material::Load hand out the same cached asset, so the pointers can be
    // compared.
    EXPECT_EQ(line->sharedMaterial(), Material::Load("materials/demo_rope.json"));
    Frames(1);
    EXPECT_TRUE(Near(At(100, 200), kGreen));  // 1×1 unit white square, tinted
    // The rope's texture changes the exact shade, so the test sets bounds: the tint keeps red
    // strong and holds green down.
    Color32 rope = At(100, 100);
    EXPECT_GT(rope.r, 150);
    EXPECT_LT(rope.g, 60);
    Json dumped = SceneLoader::DumpObject(GameObject::Find("Pin"));
    // The dump names the sprite by its content path, as the scene did.
    EXPECT_EQ(dumped.dump().find("art/white_square.svg") != std::string::npos, true);
}

TEST_F(WorldRenderTest, LinePositionsApi) {
    auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 0});
    line->SetPositionCount(4);  // grows with copies of the last point
    EXPECT_EQ(line->GetPosition(3), Vec3(1, 2, 0));
    // The line has four points, so writing index 7 is logged and does not make it longer. Reading
    // there gives a zero vector.
    line->SetPosition(7, {9, 9, 9});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "out of bounds"));
    EXPECT_EQ(line->GetPosition(7), Vec3());
    std::vector<Vec3> out(3);
    // The vector's size limits the copy: it has room for three of the four points, and three is
    // what the call returns.
    EXPECT_EQ(line->GetPositions(out), 3);
    EXPECT_EQ(out[1], Vec3(1, 2, 0));
    line->SetPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
    line->startWidth = 1;
    line->endWidth = 3;
    line->widthMultiplier = 0.5f;
    // Halfway between 1 and 3 is 2, and the multiplier of 0.5 makes it 1.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.0f);
}

}  // namespace
