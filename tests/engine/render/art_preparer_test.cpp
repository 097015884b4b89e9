// Art made ready before the frame that needs it: a frame laid out without drawing lists the art
// it would rasterise (rasterising none), workers rasterise it while frames go on, and a held
// drawing shows nothing new until the art is ready.
#include <gtest/gtest.h>

#include "engine/core/frame_profile.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/art_preparer.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"
#include "engine/render/texture_collector.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class ArtPreparerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Assets::ClearCache();
        Screen::SetSize(200, 300);
        device = std::make_unique<SoftwareRenderDevice>(200, 300);
        RenderSystem::SetDevice(device.get());
        RenderSystem::SetDrawEveryFrame(true);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 1.5f;
        GameObject* pin = GameObject::Create("Pin");
        pin->AddComponent<SpriteRenderer>()->sprite = Assets::LoadSprite("art/pin.svg");
    }
    void TearDown() override {
        RenderSystem::HoldDrawingUntil(nullptr);
        RenderSystem::SetDevice(nullptr);
        RenderSystem::SetDrawEveryFrame(true);
        EngineTest::TearDown();
        Assets::ClearCache();
        Screen::SetSize(1080, 1920);
    }
    std::unique_ptr<SoftwareRenderDevice> device;
};

TEST_F(ArtPreparerTest, TheNextFramesArtIsListedAndRasterisedByWorkersBeforeItIsDrawn) {
    const long drawn = RenderSystem::framesRendered();
    std::vector<Texture> art = RenderSystem::CollectFrameTextures();
    ASSERT_EQ(art.size(), 1u);
    EXPECT_TRUE(art[0].pendingDecode());  // listed, not rasterised
    EXPECT_EQ(RenderSystem::framesRendered(), drawn);

    auto preparer = std::make_unique<ArtPreparer>(art);
    RenderSystem::HoldDrawingUntil([&] { return preparer->Poll(); });
    while (RenderSystem::drawingHeld()) {
        Frames(1);
        // Nothing new is shown while the art is being made.
        EXPECT_EQ(RenderSystem::framesRendered(), drawn);
    }
    // Then the frame's base is built ahead, a band a frame, unseen; the frame after is drawn.
    int more = 0;
    while (RenderSystem::framesRendered() == drawn && more < 8) {
        Frames(1);
        ++more;
    }
    EXPECT_EQ(RenderSystem::framesRendered(), drawn + 1);
    EXPECT_LE(more, 4);
    EXPECT_FALSE(art[0].pendingDecode());
    // The frame drawn found the same raster, ready: nothing is left to rasterise.
    EXPECT_TRUE(RenderSystem::CollectFrameTextures().empty());
}

TEST_F(ArtPreparerTest, AScreenChangeHoldsItsFirstFrameUntilWorkersHaveItsArtAndThenDrawsItAsUsual) {
    Frames(2);  // the pin on screen
    GameObject* window = GameObject::Create("Window");
    window->transform()->SetPosition({0.4f, 0.3f, 0});
    window->AddComponent<SpriteRenderer>()->sprite = Assets::LoadSprite("art/rope/handle.svg", 96);
    std::vector<Texture> told;
    RenderSystem::HoldUntilArtReady([&](const std::vector<Texture>& art) { told = art; });
    const long drawn = RenderSystem::framesRendered();
    int held = 0;
    while (RenderSystem::framesRendered() == drawn && held < 10000) {
        Frames(1);
        ++held;
    }
    ASSERT_EQ(RenderSystem::framesRendered(), drawn + 1);
    // The frame that showed the new art made none of it.
    EXPECT_TRUE(FrameProfile::last().rasterised.empty());
    EXPECT_FALSE(RenderSystem::drawingHeld());
    ASSERT_EQ(told.size(), 2u);  // the pin and the window, ready
    for (const Texture& t : told) EXPECT_FALSE(t.pendingDecode()) << t.name();

    // With every piece ready there is no hold at all: the next frame is drawn, whole.
    RenderSystem::HoldUntilArtReady();
    Frames(1);
    EXPECT_EQ(RenderSystem::framesRendered(), drawn + 2);
}

TEST_F(ArtPreparerTest, AFirstFramesArtIsMadeBeforeItIsDrawn) {
    const long drawn = RenderSystem::framesRendered();
    RenderSystem::PrepareFrameArtNow();
    EXPECT_EQ(RenderSystem::framesRendered(), drawn);
    EXPECT_TRUE(RenderSystem::CollectFrameTextures().empty());
    EXPECT_EQ(RenderSystem::CollectFrameTextures(true).size(), 1u);

    std::vector<Texture> art = {Assets::LoadTexture("art/rope/dock.svg", 600), Assets::LoadTexture("art/pin.svg", 40),
                                Assets::LoadTexture("art/rope/pin_glow.svg", 300)};
    ArtPreparer preparer(art);
    preparer.Wait();
    for (const Texture& t : art) EXPECT_FALSE(t.pendingDecode()) << t.name();
}

// A frame laid out lists only the art a target would rasterise: what lands inside the clip (a
// scrolled list's hidden rows are drawn clipped away) and is not wholly transparent.
TEST_F(ArtPreparerTest, ArtDrawnOutsideTheClipOrTransparentIsNotListed) {
    TextureCollector collector(200, 300);
    const Texture inside = Assets::LoadTexture("art/rope/dock.svg", 64), below = Assets::LoadTexture("art/pin.svg", 64),
                  clear = Assets::LoadTexture("art/rope/handle.svg", 64), edge = Assets::LoadTexture("art/rope/pin_glow.svg", 64);
    const Rect uv{0, 0, 1, 1};
    collector.PushClipRect(Rect{0, 100, 200, 100});
    collector.DrawTexture(inside, Rect{10, 150, 40, 40}, uv, Color::white());
    collector.DrawTexture(below, Rect{10, 20, 40, 40}, uv, Color::white());
    collector.DrawTexture(clear, Rect{60, 150, 40, 40}, uv, Color(1, 1, 1, 0));
    const Color32 white(255, 255, 255, 255);
    const Vertex tri[3] = {{{100, 201}, white, {0, 0}}, {{140, 201}, white, {1, 0}}, {{120, 240}, white, {0, 1}}};
    const int idx[3] = {0, 1, 2};
    collector.DrawTriangles(edge, tri, 3, idx, 3, false);  // its smoothed edge reaches in
    collector.PopClipRect();
    collector.DrawTexture(below, Rect{10, 20, 40, 40}, uv, Color::white());  // the whole target again
    ASSERT_EQ(collector.drawn().size(), 3u);
    EXPECT_EQ(collector.drawn()[0], inside);
    EXPECT_EQ(collector.drawn()[1], edge);
    EXPECT_EQ(collector.drawn()[2], below);
    EXPECT_EQ(collector.pending().size(), 3u);
}

TEST_F(ArtPreparerTest, NothingToPrepareIsDoneAtOnce) {
    ArtPreparer none({});
    EXPECT_TRUE(none.done());
    EXPECT_TRUE(none.Poll());
}

// A held screen is not kept hidden for long: past its patience, Poll finishes the work on the
// polling thread and reports it done on that call.
TEST_F(ArtPreparerTest, PastItsPatiencePollFinishesTheArt) {
    std::vector<Texture> art = {Assets::LoadTexture("art/rope/dock.svg", 900), Assets::LoadTexture("art/pin.svg", 700),
                                Assets::LoadTexture("art/rope/pin_glow.svg", 800)};
    ArtPreparer preparer(art, std::chrono::milliseconds(0));
    EXPECT_TRUE(preparer.Poll());
    for (const Texture& t : art) EXPECT_FALSE(t.pendingDecode()) << t.name();
}

}  // namespace
