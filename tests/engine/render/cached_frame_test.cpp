// Cached drawing: a frame drawn as changed regions over the cached layer has exactly the pixels
// of the same state drawn whole, through ropes moving, art changing, objects coming and going,
// the camera moving and the window resizing; and a frame where nothing changed redraws nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class CachedFrameTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(270, 480);
        cached = std::make_unique<SoftwareRenderDevice>(270, 480);
        RenderSystem::SetDevice(cached.get());
        ASSERT_TRUE(SceneManager::LoadSceneNow("demo_render"));
    }
    void TearDown() override {
        RenderSystem::SetDevice(nullptr);
        RenderSystem::SetCachedDrawing(true);
        EngineTest::TearDown();
        Assets::ClearCache();  // later tests expect the demo's missing art to be reported afresh
        Screen::SetSize(1080, 1920);
    }
public:
    void RunFrames(int n) { Frames(n); }
    // Draws the state the last frame drew, whole, into a second target, and compares.
    ::testing::AssertionResult SameAsFullRedraw() {
        SoftwareRenderDevice full(cached->width(), cached->height());
        RenderSystem::SetCachedDrawing(false);
        RenderSystem::RenderFrame(full);
        RenderSystem::SetCachedDrawing(true);
        std::vector<Color32> a = cached->ReadPixels(), b = full.ReadPixels();
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
        long differ = 0;
        size_t first = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]) && differ++ == 0) first = i;
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " pixels differ, first at (" << first % cached->width()
                                             << ", " << first / cached->width() << ") from the top";
    }
    std::unique_ptr<SoftwareRenderDevice> cached;
};

// A rope dragged, settled and dragged again; art in the layer moving, the board changing,
// objects coming and going, the camera moving, the window resizing: every frame compared with a
// full redraw. With `withBase` the board and two sprites sort below the base limit, so they are
// drawn in the base layer.
void PlayAndCompare(CachedFrameTest& test, SoftwareRenderDevice& cached, bool withBase) {
    auto* rope = GameObject::Find("Rope")->GetComponent<LineRenderer>();
    auto* pin = GameObject::Find("Pins/Pin2");
    auto* board = GameObject::Find("Board")->GetComponent<MeshRenderer>();
    Camera* camera = Camera::main();
    ASSERT_TRUE(rope && pin && board && camera);
    Vec3 pinAt = pin->transform()->position();
    // Magnified, filtered art straight and turned, under the rope's path: regions redrawn across
    // them must sample exactly as whole draws do.
    Color32 px[16];
    for (int i = 0; i < 16; ++i) px[i] = Color32(static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 9), 90, 255);
    Texture gradient = Texture::FromPixels(4, 4, px, "gradient");
    for (int k = 0; k < 2; ++k) {
        GameObject* go = GameObject::Create(k ? "Turned" : "Straight");
        go->transform()->SetPosition({-2.13f + k * 0.9f, 0.77f, 0});
        if (k) go->transform()->SetEulerAngles({0, 0, 23});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Create(gradient, {0.5f, 0.5f}, 4);
        sr->size = {1.37f, 1.71f};
        sr->sortingOrder = withBase ? -1 : 1;
    }
    if (withBase) board->sortingOrder = -2;
    GameObject* extra = nullptr;
    for (int frame = 0; frame < 70; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // A rope dragged about every frame for a while, then left to settle into the layer.
        if (frame < 25 || (frame >= 50 && frame < 55)) {
            float t = frame * 0.2f;
            rope->SetPosition(0, {-2 + std::sin(t), 1 + std::cos(t), 0});
        }
        if (frame == 30) pin->transform()->SetPosition(pinAt + Vec3{0.37f, -0.21f, 0});  // art in the layer moves
        if (frame == 33) board->color = Color{0.9f, 0.85f, 0.8f, 1};                   // the board itself changes
        if (frame == 36) extra = Instantiate(pin, nullptr);                // something appears
        if (frame == 40) Object::Destroy(extra);                                 // and goes
        if (frame == 44) pin->SetActive(false);
        if (frame == 46) camera->transform()->SetPosition({0.3f, -0.2f, -10});         // the whole view moves
        if (frame == 60) {                                                               // the window resizes
            Screen::SetSize(300, 480);
            cached.Resize(300, 480);
        }
        test.RunFrames(1);
        if (withBase && frame == 24) {
            EXPECT_EQ(cached.baseCommandCount(), 3);  // the board and the two sprites
        }
        // A destroy takes effect at the end of the frame, after it was drawn: compare on the next.
        if (frame == 40) continue;
        ASSERT_TRUE(test.SameAsFullRedraw());
    }
}

TEST_F(CachedFrameTest, EveryFrameMatchesAFullRedraw) { PlayAndCompare(*this, *cached, false); }
TEST_F(CachedFrameTest, EveryFrameOverABaseLayerMatchesAFullRedraw) { PlayAndCompare(*this, *cached, true); }

TEST_F(CachedFrameTest, ARopePickedUpRepairsTheLayerFromTheBase) {
    // The board in the base; the rope settles into the layer above it.
    GameObject::Find("Board")->GetComponent<MeshRenderer>()->sortingOrder = -1;
    auto* sparkles = GameObject::Find("Sparkles");
    if (sparkles) sparkles->SetActive(false);
    Frames(30);
    ASSERT_GT(cached->baseCommandCount(), 0);
    ASSERT_GT(cached->cachedCommandCount(), cached->baseCommandCount());
    long baseRebuilds = cached->baseRebuilds(), layerRebuilds = cached->layerRebuilds();
    auto* rope = GameObject::Find("Rope")->GetComponent<LineRenderer>();
    for (int frame = 0; frame < 15; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        if (frame < 3) rope->SetPosition(0, rope->GetPosition(0) + Vec3{0.02f, 0.01f, 0});
        Frames(1);
        ASSERT_TRUE(SameAsFullRedraw());
    }
    // Neither the base nor the layer was drawn again whole.
    EXPECT_EQ(cached->baseRebuilds(), baseRebuilds);
    EXPECT_EQ(cached->layerRebuilds(), layerRebuilds);
}

TEST_F(CachedFrameTest, ARopePickedUpRepairsTheLayerOnlyWhereTheFrameRedraws) {
    // Pins draw above the rope: when the rope leaves the layer, the layer no longer holds what
    // it drew over them either. Only the part a frame redraws is repaired then; the rest waits
    // until the layer grows again, and every frame still matches a full redraw.
    // One pin stays under the rope, in the part of the layer that is kept.
    GameObject::Find("Board")->GetComponent<MeshRenderer>()->sortingOrder = -1;
    auto* rope = GameObject::Find("Rope")->GetComponent<LineRenderer>();
    for (auto* r : GameObject::Find("Pins/Pin1")->GetComponentsInChildren<Renderer>()) r->sortingOrder = 0;
    if (auto* sparkles = GameObject::Find("Sparkles")) sparkles->SetActive(false);
    Frames(30);
    const int settled = cached->cachedCommandCount();
    ASSERT_GT(settled, cached->baseCommandCount() + 1);
    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        if (frame < 2) rope->SetPosition(0, rope->GetPosition(0) + Vec3{0.03f, 0.01f, 0});
        Frames(1);
        long changed = 0;
        for (const auto& r : cached->changedRects()) changed += r.area();
        if (frame < 2) {
            EXPECT_LT(cached->cachedCommandCount(), settled);  // the rope and what is above it left
            EXPECT_LE(cached->layerRedrawnArea(), changed);
        }
        ASSERT_TRUE(SameAsFullRedraw());
    }
    EXPECT_EQ(cached->cachedCommandCount(), settled);  // all of it settled into the layer again
}

TEST_F(CachedFrameTest, ARopeWhoseEndMovesRedrawsAroundItsEndOnly) {
    // The rope spans most of the view; when only its last point moves (a handle dropped into a
    // dock), the frame redraws the triangles that changed and their neighbours, not its bounds.
    if (auto* sparkles = GameObject::Find("Sparkles")) sparkles->SetActive(false);
    auto* rope = GameObject::Find("Rope")->GetComponent<LineRenderer>();
    std::vector<Vec3> zigzag;
    for (int i = 0; i < 9; ++i) zigzag.push_back({i % 2 ? 2.4f : -2.4f, 3.6f - i * 0.9f, 0});
    rope->SetPositions(zigzag);
    Frames(30);
    const int end = rope->positionCount() - 1;
    for (Vec3 step : {Vec3{0.12f, -0.05f, 0}, Vec3{-0.3f, 0.2f, 0}}) {
        rope->SetPosition(end, rope->GetPosition(end) + step);
        Frames(1);
        long area = 0;
        for (const auto& r : cached->changedRects()) area += r.area();
        EXPECT_GT(area, 0);
        EXPECT_LT(area, 270L * 480 / 8);
        ASSERT_TRUE(SameAsFullRedraw());
    }
}

TEST_F(CachedFrameTest, SomethingLeavingTheBaseRepairsTheBaseAroundIt) {
    // The board and a small sprite in the base; the sprite going (the board hidden at a win)
    // draws the base again where it was, not whole.
    GameObject::Find("Board")->GetComponent<MeshRenderer>()->sortingOrder = -2;
    if (auto* sparkles = GameObject::Find("Sparkles")) sparkles->SetActive(false);
    GameObject* patch = GameObject::Create("Patch");
    patch->transform()->SetPosition({1.1f, -1.3f, 0});
    auto* sr = patch->AddComponent<SpriteRenderer>();
    Color32 px[4] = {Color32(200, 40, 40, 255), Color32(40, 200, 40, 255), Color32(40, 40, 200, 255), Color32(90, 90, 90, 128)};
    sr->sprite = Sprite::Create(Texture::FromPixels(2, 2, px, "patch"), {0.5f, 0.5f}, 2);
    sr->size = {0.9f, 0.7f};
    sr->sortingOrder = -1;
    Frames(30);
    const int inBase = cached->baseCommandCount();
    const long rebuilds = cached->baseRebuilds();
    ASSERT_GE(inBase, 2);
    patch->SetActive(false);
    Frames(1);
    EXPECT_EQ(cached->baseCommandCount(), inBase - 1);
    EXPECT_EQ(cached->baseRebuilds(), rebuilds);
    ASSERT_TRUE(SameAsFullRedraw());
    patch->SetActive(true);  // coming back, it joins the base once it has settled, the same way
    Frames(12);
    EXPECT_EQ(cached->baseCommandCount(), inBase);
    EXPECT_EQ(cached->baseRebuilds(), rebuilds);
    ASSERT_TRUE(SameAsFullRedraw());
}

TEST_F(CachedFrameTest, ABaseBuiltAheadInBandsIsUnseenAndServesTheNextFrame) {
    // The board in the base. Frames are held until `ready`; then the base is built a band a
    // frame while the last frame stays on the target, one more frame is drawn over it unseen,
    // and the first frame shown redraws only what changed since that one.
    auto* board = GameObject::Find("Board")->GetComponent<MeshRenderer>();
    board->sortingOrder = -1;
    if (auto* sparkles = GameObject::Find("Sparkles")) sparkles->SetActive(false);
    Frames(3);
    const std::vector<Color32> shown = cached->ReadPixels();
    bool ready = false;
    RenderSystem::HoldDrawingUntil([&ready] { return ready; });
    board->color = Color{0.9f, 0.85f, 0.8f, 1};  // the new screen's base differs from the last
    Frames(2);
    ready = true;
    for (int band = 0; band < 5; ++band) {
        SCOPED_TRACE(testing::Message() << "band frame " << band);
        // The base changing while it is built starts it again.
        if (band == 1) board->color = Color{0.7f, 0.9f, 0.8f, 1};
        long drawn = RenderSystem::framesRendered();
        Frames(1);
        EXPECT_EQ(RenderSystem::framesRendered(), drawn);
        EXPECT_FALSE(RenderSystem::hasCurrentFrame());
        if (band < 4) {
            EXPECT_TRUE(cached->ReadPixels() == shown);  // the last frame drawn stays
        }
        EXPECT_EQ(cached->basePending(), band < 4);
    }
    const long rebuilds = cached->baseRebuilds();
    EXPECT_GT(cached->baseCommandCount(), 0);
    EXPECT_GT(cached->cachedCommandCount(), cached->baseCommandCount());  // the unseen frame kept the layer
    Frames(1);
    EXPECT_TRUE(RenderSystem::hasCurrentFrame());
    EXPECT_EQ(cached->baseRebuilds(), rebuilds);  // the frame shown used the base built ahead
    EXPECT_TRUE(cached->changedRects().empty());  // nothing changed since the unseen frame
    std::vector<SoftwareRenderDevice::PixelRect> upload;
    EXPECT_TRUE(cached->TakeChangedRegions(upload));  // which the window has not seen: all of it
    ASSERT_TRUE(SameAsFullRedraw());
    // Later frames go on as usual.
    board->color = Color{1, 1, 1, 1};
    Frames(2);
    ASSERT_TRUE(SameAsFullRedraw());
}

TEST_F(CachedFrameTest, TheLayerOfTheScreenBeforeIsLetGoWhileTheNextBaseIsBuilt) {
    // A settled frame keeps a layer over its base; a new screen's base built ahead lets that
    // layer go (it cannot serve the new screen), and the new screen settles into a layer again.
    auto* board = GameObject::Find("Board")->GetComponent<MeshRenderer>();
    board->sortingOrder = -1;
    if (auto* sparkles = GameObject::Find("Sparkles")) sparkles->SetActive(false);
    Frames(15);
    ASSERT_GT(cached->cachedCommandCount(), 0);
    bool ready = false;
    RenderSystem::HoldDrawingUntil([&ready] { return ready; });
    board->color = Color{0.9f, 0.85f, 0.8f, 1};
    Frames(1);
    ready = true;
    Frames(1);  // the first band of the new base
    EXPECT_TRUE(cached->basePending());
    EXPECT_EQ(cached->cachedCommandCount(), 0);
    for (int i = 0; i < 10 && !RenderSystem::hasCurrentFrame(); ++i) Frames(1);  // the rest of the base, then shown
    ASSERT_TRUE(RenderSystem::hasCurrentFrame());
    ASSERT_TRUE(SameAsFullRedraw());
    Frames(15);
    EXPECT_GT(cached->cachedCommandCount(), 0);
    ASSERT_TRUE(SameAsFullRedraw());
}

TEST_F(CachedFrameTest, ASettledFrameRedrawsNothingAndChangesStayLocal) {
    Frames(30);  // the particles stop emitting after a while; let everything settle
    auto* sparkles = GameObject::Find("Sparkles");
    if (sparkles) sparkles->SetActive(false);
    Frames(20);
    EXPECT_TRUE(cached->changedRects().empty());
    EXPECT_GT(cached->cachedCommandCount(), 0);
    long rebuilds = cached->layerRebuilds();
    std::vector<SoftwareRenderDevice::PixelRect> upload;
    cached->TakeChangedRegions(upload);  // what the window would upload: taken, nothing left
    upload.clear();
    EXPECT_FALSE(cached->TakeChangedRegions(upload));
    EXPECT_TRUE(upload.empty());

    // Moving one pin redraws around it only, over the layer, without rebuilding the layer.
    GameObject* pin = GameObject::Find("Pins/Pin2");
    pin->transform()->SetPosition(pin->transform()->position() + Vec3{0.05f, 0, 0});
    Frames(1);
    long area = 0;
    for (const auto& r : cached->changedRects()) area += r.area();
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 270L * 480 / 10);
    EXPECT_FALSE(cached->TakeChangedRegions(upload));
    EXPECT_EQ(upload.size(), cached->changedRects().size());
    EXPECT_TRUE(SameAsFullRedraw());
    Frames(1);
    EXPECT_TRUE(cached->changedRects().empty());
    EXPECT_EQ(cached->layerRebuilds(), rebuilds);
    // A new size may change anything: the window uploads all of it.
    cached->Resize(200, 300);
    upload.clear();
    EXPECT_TRUE(cached->TakeChangedRegions(upload));
}

TEST(CachedDeviceTest, DrawingOutsideAFrameIsImmediate) {
    // Direct drawing (tools, tests) is never recorded, retained or not.
    SoftwareRenderDevice dev(8, 8);
    dev.SetRetained(true);
    dev.FillRect({0, 0, 4, 8}, Color::red());
    EXPECT_EQ(dev.ReadPixel(1, 1), Color32(255, 0, 0, 255));
    // Inside a frame, reading pixels finishes the frame first.
    dev.BeginFrame();
    dev.Clear(Color{0, 0, 1, 1});
    dev.FillRect({4, 0, 4, 8}, Color::green());
    EXPECT_EQ(dev.ReadPixel(1, 1), Color32(0, 0, 255, 255));
    EXPECT_EQ(dev.ReadPixel(6, 1), Color32(0, 255, 0, 255));
    // Paint drawn between frames is not in any frame's list: the next frame redraws it all.
    dev.FillRect({0, 0, 2, 2}, Color::red());
    dev.BeginFrame();
    dev.Clear(Color{0, 0, 1, 1});
    dev.FillRect({4, 0, 4, 8}, Color::green());
    dev.EndFrame();
    EXPECT_EQ(dev.ReadPixel(1, 1), Color32(0, 0, 255, 255));
}

// A rectangle that changes colour in place over settled art: its region is redrawn from the
// layer unless the rectangle replaces every pixel of it. Translucent (colour, or alpha below one,
// or art with holes) it must be drawn over the layer's pixels, not over the last frame's.
TEST(CachedDeviceTest, ARectangleChangingInPlaceMatchesAWholeDraw) {
    Color32 px[16];
    for (int i = 0; i < 16; ++i) px[i] = Color32(static_cast<uint8_t>(i * 16), 90, static_cast<uint8_t>(255 - i * 15), 255);
    Texture backdrop = Texture::FromPixels(4, 4, px, "backdrop");
    Color32 hpx[16];
    for (int i = 0; i < 16; ++i) hpx[i] = i == 5 ? Color32(0, 0, 0, 0) : Color32(200, 40, 40, 255);
    Texture holed = Texture::FromPixels(4, 4, hpx, "holed");
    Texture solid = Texture::FromPixels(4, 4, px, "solid");
    struct Kind {
        const char* name;
        const Texture* art;
        float alpha;
    };
    const Kind kinds[] = {{"flat opaque", nullptr, 1}, {"flat translucent", nullptr, 0.6f},
                          {"opaque art", &solid, 1}, {"opaque art at part alpha", &solid, 0.99f},
                          {"art with a hole", &holed, 1}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto draw = [&](RenderDevice& d, int frame) {
            d.Clear(Color{0.1f, 0.2f, 0.3f, 1});
            d.DrawTexture(backdrop, Rect{0, 0, 64, 64}, Rect{0, 0, 1, 1}, Color::white());
            const Color c{0.2f + 0.03f * frame, 0.9f - 0.02f * frame, 0.5f, kind.alpha};
            if (kind.art) d.DrawTexture(*kind.art, Rect{10, 12, 30, 20}, Rect{0, 0, 1, 1}, c);
            else d.FillRect(Rect{10, 12, 30, 20}, c);
        };
        SoftwareRenderDevice cached(64, 64);
        cached.SetRetained(true);
        for (int frame = 0; frame < 24; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            cached.BeginFrame();
            draw(cached, frame);
            cached.EndFrame();
            SoftwareRenderDevice whole(64, 64);
            whole.BeginFrame();
            draw(whole, frame);
            ASSERT_EQ(cached.ReadPixels(), whole.ReadPixels());
        }
        EXPECT_GT(cached.cachedCommandCount(), 0);  // the backdrop settled into the layer
    }
}

}  // namespace

namespace {

// What a changed region relies on: drawing clipped to a rectangle gives, inside it, exactly the
// pixels of the unclipped draw, for every kind of primitive.
TEST(CachedDeviceTest, ClippedDrawsMatchWholeDrawsInsideTheClip) {
    Color32 px[64];
    for (int i = 0; i < 64; ++i)
        px[i] = Color32(static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 3), static_cast<uint8_t>(i * 37 % 256),
                        static_cast<uint8_t>(140 + i));
    Texture tex = Texture::FromPixels(8, 8, px, "mix");
    auto draw = [&](RenderDevice& d) {
        d.Clear(Color{0.1f, 0.2f, 0.3f, 1});
        d.DrawTexture(tex, Rect{3.37f, 5.71f, 151.3f, 97.9f}, Rect{0.1f, 0.05f, 0.8f, 0.9f}, Color{0.9f, 0.8f, 1, 0.85f});
        Vec2 quad[4] = {{20.3f, 30.7f}, {170.2f, 60.1f}, {140.9f, 180.4f}, {10.6f, 150.2f}};
        d.DrawQuad(tex, quad, Rect{0, 0, 2.5f, 1.7f}, Color{1, 1, 1, 0.7f});
        Vertex tri[3] = {{{50.5f, 20.2f}, Color32(255, 0, 0, 200), {0, 0}},
                         {{190.7f, 110.3f}, Color32(0, 255, 0, 120), {3, 0}},
                         {{70.1f, 190.9f}, Color32(0, 0, 255, 255), {0, 3}}};
        int idx[3] = {0, 1, 2};
        d.DrawTriangles(tex, tri, 3, idx, 3, true);
    };
    SoftwareRenderDevice whole(200, 200), part(200, 200);
    whole.BeginFrame();
    draw(whole);
    std::vector<Color32> want = whole.ReadPixels();
    uint32_t seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int k = 0; k < 40; ++k) {
        int x = rnd(190), y = rnd(190), w = 1 + rnd(200 - x), h = 1 + rnd(200 - y);
        SCOPED_TRACE(testing::Message() << "clip " << x << "," << y << " " << w << "x" << h);
        part.BeginFrame();
        part.PushClipRect(Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
        draw(part);
        part.PopClipRect();
        std::vector<Color32> got = part.ReadPixels();
        long differ = 0;
        for (int py = 200 - (y + h); py < 200 - y; ++py)
            for (int pxl = x; pxl < x + w; ++pxl) {
                size_t i = static_cast<size_t>(py) * 200 + pxl;
                differ += !(got[i] == want[i]);
            }
        ASSERT_EQ(differ, 0);
    }
}

}  // namespace

namespace {

// A screen whose base is its backdrop alone and whose cached layer ends there too (everything
// above is UI), entered from another screen: the frame drawn whole keeps the base only, and the
// frames after it, with the UI changing, settling and changing again, and the screen left and
// entered again, match whole draws.
TEST(CachedDeviceTest, AScreenWhoseLayerEndsAtTheBaseMatchesWholeDraws) {
    Color32 px[16];
    for (int i = 0; i < 16; ++i) px[i] = Color32(static_cast<uint8_t>(i * 16), 90, static_cast<uint8_t>(255 - i * 15), 255);
    Texture backdrop = Texture::FromPixels(4, 4, px, "backdrop");
    auto other = [&](RenderDevice& d, int) {
        d.Clear(Color{0.3f, 0.1f, 0.1f, 1});
        d.FillRect(Rect{4, 4, 40, 30}, Color{0.2f, 0.7f, 0.3f, 1});
        d.MarkBaseLimit();
        d.MarkCacheLimit();
    };
    auto screen = [&](RenderDevice& d, int frame) {
        d.Clear(Color{0.1f, 0.2f, 0.3f, 1});
        d.DrawTexture(backdrop, Rect{0, 0, 64, 64}, Rect{0, 0, 1, 1}, Color::white());
        d.MarkBaseLimit();
        d.MarkCacheLimit();
        d.FillRect(Rect{6, 40, 20, 10}, Color{0.9f, 0.9f, 0.2f, 0.8f});
        // A button that changes for a few frames, rests, and changes again.
        const int step = frame < 6 ? frame : frame < 20 ? 6 : frame;
        d.FillRect(Rect{10.0f + step, 12, 30, 20}, Color{0.2f + 0.02f * step, 0.5f, 0.8f, 0.7f});
    };
    SoftwareRenderDevice cached(64, 64);
    cached.SetRetained(true);
    for (int visit = 0; visit < 2; ++visit) {
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE(testing::Message() << "visit " << visit << " frame " << frame);
            const bool onScreen = frame >= 5;
            auto draw = [&](RenderDevice& d) { onScreen ? screen(d, frame - 5) : other(d, frame); };
            cached.BeginFrame();
            draw(cached);
            cached.EndFrame();
            if (frame == 5) {
                EXPECT_EQ(cached.baseCommandCount(), 1);   // the backdrop
                EXPECT_EQ(cached.cachedCommandCount(), 0);  // the base serves as the layer
            }
            SoftwareRenderDevice whole(64, 64);
            whole.BeginFrame();
            draw(whole);
            ASSERT_EQ(cached.ReadPixels(), whole.ReadPixels());
        }
    }
}

}  // namespace
