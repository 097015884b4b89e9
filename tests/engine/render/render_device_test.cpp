// The software target: orientation, blending, clipping, seams, tiling, text and placeholders,
// checked by reading pixels back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/assets.h"
#include "engine/render/font.h"
#include "engine/render/image_io.h"
#include "engine/render/render_device.h"
#include "engine/render/texture_data.h"
#include "engine/scene/content.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Color32 got, Color32 want, int tol = 2) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

// A 2×2 texture: top row red | green, bottom row blue | white.
Texture Quadrants() {
    Color32 px[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Texture t = Texture::FromPixels(2, 2, px, "quadrants");
    t.SetFilterMode(FilterMode::Point);
    return t;
}

class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = RenderDevice::CreateOffscreen(100, 80);
        dev->BeginFrame();
        dev->Clear(Color::black());
    }
    std::unique_ptr<RenderDevice> dev;
    const Color32 black{0, 0, 0, 255};
};

TEST_F(RenderDeviceTest, RectanglesUseBottomLeftOriginAndPixelCentres) {
    dev->FillRect({10, 5, 20, 10}, Color::red());
    EXPECT_TRUE(Near(dev->ReadPixel(10, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(29, 14), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(30, 14), black));   // right edge is exclusive
    EXPECT_TRUE(Near(dev->ReadPixel(10, 15), black));   // top edge is exclusive
    EXPECT_TRUE(Near(dev->ReadPixel(9, 5), black));
    // Row order of the read-back: the first row is the top of the target.
    std::vector<Color32> rows = dev->ReadPixels();
    EXPECT_TRUE(Near(rows[static_cast<size_t>(80 - 1 - 5) * 100 + 10], {255, 0, 0, 255}));
}

TEST_F(RenderDeviceTest, TextureUpIsTargetUpAndFlipsMirror) {
    Texture t = Quadrants();
    dev->DrawTexture(t, Rect{0, 0, 40, 40}, Color::white());
    EXPECT_TRUE(Near(dev->ReadPixel(5, 35), {255, 0, 0, 255}));    // top-left of the image
    EXPECT_TRUE(Near(dev->ReadPixel(35, 35), {0, 255, 0, 255}));   // top-right
    EXPECT_TRUE(Near(dev->ReadPixel(5, 5), {0, 0, 255, 255}));     // bottom-left
    Sprite s = Sprite::Create(t);
    dev->DrawSprite(s, Rect{50, 0, 40, 40}, Color::white(), /*flipX*/ true, /*flipY*/ false);
    EXPECT_TRUE(Near(dev->ReadPixel(55, 35), {0, 255, 0, 255}));
    dev->DrawSprite(s, Rect{50, 0, 40, 40}, Color::white(), false, true);
    EXPECT_TRUE(Near(dev->ReadPixel(55, 35), {0, 0, 255, 255}));
}

TEST_F(RenderDeviceTest, BlendingTintAndAddedColour) {
    struct Case {
        const char* name;
        Color fill;
        Color add;
        BlendMode mode;
        Color32 want;
    };
    const Case cases[] = {
        {"opaque", {0, 1, 0, 1}, Color::clear(), BlendMode::Alpha, {0, 255, 0, 255}},
        {"half over black", {1, 1, 1, 0.5f}, Color::clear(), BlendMode::Alpha, {128, 128, 128, 255}},
        {"emission adds", {0.2f, 0.2f, 0.2f, 1}, {0.5f, 0, 0, 1}, BlendMode::Alpha, {179, 51, 51, 255}},
        {"additive", {0, 0, 1, 0.5f}, Color::clear(), BlendMode::Additive, {0, 0, 128, 255}},
        {"invisible", {1, 1, 1, 0}, Color::clear(), BlendMode::Alpha, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev->Clear(Color::black());
        dev->SetAddColor(c.add);
        dev->SetBlendMode(c.mode);
        dev->FillRect({0, 0, 10, 10}, c.fill);
        EXPECT_TRUE(Near(dev->ReadPixel(5, 5), c.want, 3));
        dev->SetAddColor(Color::clear());
        dev->SetBlendMode(BlendMode::Alpha);
    }
}

TEST_F(RenderDeviceTest, ClipRectsNestAsIntersections) {
    dev->PushClipRect({0, 0, 50, 50});
    dev->PushClipRect({25, 25, 50, 50});  // intersection: 25..50
    dev->FillRect({0, 0, 100, 80}, Color::red());
    EXPECT_TRUE(Near(dev->ReadPixel(30, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(60, 30), black));
    EXPECT_TRUE(Near(dev->ReadPixel(10, 10), black));
    dev->PopClipRect();
    dev->FillRect({0, 0, 100, 80}, Color::green());
    EXPECT_TRUE(Near(dev->ReadPixel(10, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(60, 30), black));
    dev->PopClipRect();
    dev->PopClipRect();  // one too many: harmless
    Rect whole = dev->clipRect();
    EXPECT_EQ(whole.width, 100);
    EXPECT_EQ(whole.height, 80);
}

TEST_F(RenderDeviceTest, TranslucentTrianglesSharingAnEdgeLeaveNoSeam) {
    // A quad split along its diagonal: every pixel must be blended exactly once.
    Color32 half(255, 255, 255, 128);
    Vertex v[4] = {{{3.3f, 2.7f}, half, {}}, {{90.6f, 5.1f}, half, {}}, {{88.2f, 70.9f}, half, {}}, {{6.1f, 75.4f}, half, {}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawTriangles(Texture(), v, 4, idx, 6);
    std::vector<Color32> px = dev->ReadPixels();
    // The outline is anti-aliased (pixels there are lighter), the shared diagonal is not.
    int once = 0, twice = 0;
    for (const Color32& p : px) {
        if (std::abs(p.r - 128) <= 2) ++once;
        else if (p.r > 130) ++twice;
    }
    EXPECT_GT(once, 5000);
    EXPECT_EQ(twice, 0);
}

TEST_F(RenderDeviceTest, APixelCentreOnASharedDiagonalAtATriangleTipIsDrawnOnce) {
    // A 3×3 cell on whole pixels with neighbours to its left and below, split along the
    // diagonal whose line passes through its top-left pixel centre: there its lower triangle,
    // every edge of it shared, ends in a tip against the left neighbour. Triangles off the
    // target between the others keep them from being drawn as rectangles. Every pixel of the
    // three cells is blended once.
    Color32 half(255, 255, 255, 128);
    Vertex v[11] = {{{0, 4}, half, {}},  {{3, 4}, half, {}},  {{6, 4}, half, {}},       {{6, 7}, half, {}},
                    {{3, 7}, half, {}},  {{0, 7}, half, {}},  {{3, 1}, half, {}},       {{6, 1}, half, {}},
                    {{-500, -500}, half, {}}, {{-490, -500}, half, {}}, {{-500, -490}, half, {}}};
    const int X[3] = {8, 9, 10};
    const int cells[6][3] = {{0, 1, 4}, {0, 4, 5}, {6, 7, 2}, {6, 2, 1}, {1, 2, 4}, {2, 3, 4}};
    std::vector<int> idx;
    for (const auto& t : cells) {
        idx.insert(idx.end(), t, t + 3);
        idx.insert(idx.end(), X, X + 3);
    }
    dev->DrawTriangles(Texture(), v, 11, idx.data(), static_cast<int>(idx.size()));
    for (int y = 1; y < 7; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = y >= 4 || x >= 3;
            EXPECT_NEAR(dev->ReadPixel(x, y).r, inside ? 128 : 0, 2) << x << ", " << y;
        }
}

TEST_F(RenderDeviceTest, WrappedUvsRepeatTheTexture) {
    Texture t = Quadrants();
    Color32 w(255, 255, 255, 255);
    // u runs 0..2 over 80 pixels: the texture shows twice across.
    Vertex v[4] = {{{0, 0}, w, {0, 0}}, {{80, 0}, w, {2, 0}}, {{80, 40}, w, {2, 1}}, {{0, 40}, w, {0, 1}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawTriangles(t, v, 4, idx, 6, true);
    EXPECT_TRUE(Near(dev->ReadPixel(5, 35), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(45, 35), {255, 0, 0, 255}));  // second repeat
    EXPECT_TRUE(Near(dev->ReadPixel(75, 35), {0, 255, 0, 255}));

    // A width that is not a power of two, and u running negative: still whole repeats.
    Color32 rgb[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    Texture three = Texture::FromPixels(3, 1, rgb, "rgb");
    three.SetFilterMode(FilterMode::Point);
    dev->Clear(Color::black());
    Vertex w3[4] = {{{0, 0}, w, {-2, 0}}, {{90, 0}, w, {1, 0}}, {{90, 10}, w, {1, 1}}, {{0, 10}, w, {-2, 1}}};
    dev->DrawTriangles(three, w3, 4, idx, 6, true);
    const Color32 want[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int k = 0; k < 9; ++k) EXPECT_TRUE(Near(dev->ReadPixel(5 + 10 * k, 5), want[k % 3])) << k;

    // Filtered and magnified, across the seam where the repeat starts again: a uniform texture
    // stays uniform (a wrong neighbour at the seam would show).
    Color32 grey[3] = {{90, 90, 90, 255}, {90, 90, 90, 255}, {90, 90, 90, 255}};
    Texture smooth = Texture::FromPixels(3, 1, grey, "grey");
    dev->Clear(Color::black());
    dev->DrawTriangles(smooth, w3, 4, idx, 6, true);
    for (int x = 0; x < 90; ++x) ASSERT_TRUE(Near(dev->ReadPixel(x, 5), grey[0])) << x;
}

TEST_F(RenderDeviceTest, ArtTiledAtItsOwnSizeRepeatsTexelForTexel) {
    // Textures 8 and 6 texels wide (a power of two or not), 4 high, tiled one texel to a pixel
    // from part of a texel in: each pixel is one texel, the rows and columns repeating, for
    // opaque art (stored as it is) and translucent (blended) alike.
    for (int w : {8, 6})
        for (bool translucent : {false, true}) {
            SCOPED_TRACE(testing::Message() << w << " wide, " << (translucent ? "translucent" : "opaque"));
            std::vector<Color32> px(static_cast<size_t>(w * 4));
            for (int i = 0; i < w * 4; ++i)
                px[static_cast<size_t>(i)] = Color32(static_cast<uint8_t>(i * 8), static_cast<uint8_t>(200 - i * 5), 77,
                                                     translucent ? static_cast<uint8_t>(100 + i * 4) : 255);
            Texture t = Texture::FromPixels(w, 4, px.data(), "tile");
            dev->Clear(Color::black());
            Color32 white(255, 255, 255, 255);
            const float u0 = 0.3f, u1 = u0 + 64.0f / static_cast<float>(w);
            Vertex v[4] = {{{3, 2}, white, {u0, 0}}, {{67, 2}, white, {u1, 0}}, {{67, 22}, white, {u1, 5}}, {{3, 22}, white, {u0, 5}}};
            int idx[6] = {0, 1, 2, 0, 2, 3};
            dev->DrawTriangles(t, v, 4, idx, 6, true);
            for (int y = 3; y < 21; ++y)
                for (int x = 4; x < 66; ++x) {
                    // Pixel x has texel column x - 1; device row y (rows counted up) texel row 5 - y.
                    const int tx = ((x - 1) % w + w) % w, ty = ((5 - y) % 4 + 4) % 4;
                    const uint32_t p = PackPremultiplied(px[static_cast<size_t>(ty * w + tx)]);
                    const Color32 want(static_cast<uint8_t>(p & 0xff), static_cast<uint8_t>((p >> 8) & 0xff),
                                       static_cast<uint8_t>((p >> 16) & 0xff), 255);
                    ASSERT_TRUE(Near(dev->ReadPixel(x, y), want, 0)) << x << ", " << y;
                }
        }
}

TEST_F(RenderDeviceTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 6×6: a 2-pixel red frame around a white centre.
    std::vector<Color32> px(36, Color32(255, 0, 0, 255));
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) px[y * 6 + x] = Color32(255, 255, 255, 255);
    Texture t = Texture::FromPixels(6, 6, px.data(), "frame");
    t.SetFilterMode(FilterMode::Point);
    Sprite s = Sprite::Create(t, Rect{0, 0, 6, 6}, {0.5f, 0.5f}, 100, SpriteBorder{2, 2, 2, 2});
    dev->DrawNineSlice(s, Rect{10, 10, 60, 40}, Color::white(), 2.0f);  // borders 4 pixels
    EXPECT_TRUE(Near(dev->ReadPixel(11, 11), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(13, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(15, 30), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(64, 30), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(dev->ReadPixel(67, 30), {255, 0, 0, 255}));
    // Hollow: the centre is left alone.
    dev->Clear(Color::black());
    dev->DrawNineSlice(s, Rect{10, 10, 60, 40}, Color::white(), 2.0f, false);
    EXPECT_TRUE(Near(dev->ReadPixel(40, 30), black));
}

class TextTest : public RenderDeviceTest {};

TEST_F(TextTest, RunsAreMeasuredDrawnAndCached) {
    Font f = Font::Default();
    TextMetrics m = f.Measure("Level 12", 32);
    EXPECT_GT(m.width, 60);
    EXPECT_GT(m.height, 20);
    EXPECT_GT(m.ascent, 0);
    dev->DrawText(f, 32, "Level 12", {5, 20}, Color::white());
    int lit = 0;
    for (int y = 20; y < 20 + m.height; ++y)
        for (int x = 5; x < 5 + m.width; ++x) lit += dev->ReadPixel(x, y).r > 128;
    EXPECT_GT(lit, 50);
    EXPECT_TRUE(Near(dev->ReadPixel(95, 75), black));  // nothing outside the run

    TextCacheStats first = dev->textCacheStats();
    EXPECT_EQ(first.misses, 1);
    dev->DrawText(f, 32, "Level 12", {5, 50}, Color::white());
    dev->DrawText(f, 32, "Level 12", {5, 50}, Color{1, 1, 1, 0.5f});  // alpha is a tint: same run
    TextCacheStats again = dev->textCacheStats();
    EXPECT_EQ(again.misses, 1);
    EXPECT_EQ(again.hits, 2);
    dev->DrawText(f, 32, "Level 12", {5, 50}, Color::red());   // another colour
    dev->DrawText(f, 24, "Level 12", {5, 50}, Color::white()); // another size
    EXPECT_EQ(dev->textCacheStats().misses, 3);
    EXPECT_EQ(dev->textCacheStats().entries, 3);
}

TEST_F(TextTest, UnusedRunsAreDroppedAfterAWhile) {
    Font f = Font::Default();
    dev->DrawText(f, 20, "old", {0, 0}, Color::white());
    for (int i = 0; i < 200; ++i) {
        dev->BeginFrame();
        dev->DrawText(f, 20, "kept", {0, 0}, Color::white());
    }
    EXPECT_EQ(dev->textCacheStats().entries, 1);
}

TEST_F(TextTest, CharactersMissingFromTheFaceComeFromTheFallback) {
    Font f = Font::Default();
    // Comfortaa has no CJK: the fallback draws them, so they take room and ink.
    TextMetrics cjk = f.Measure("解锁级", 40);
    EXPECT_GT(cjk.width, 80);
    dev->DrawText(f, 40, "解锁级", {2, 10}, Color::white());
    int lit = 0;
    for (int y = 10; y < 10 + cjk.height; ++y)
        for (int x = 2; x < 2 + cjk.width && x < 100; ++x) lit += dev->ReadPixel(x, y).r > 128;
    EXPECT_GT(lit, 100);
    // Mixed runs measure as the sum of their parts.
    EXPECT_NEAR(f.Measure("开 ON", 30).width, f.Measure("开", 30).width + f.Measure(" ON", 30).width, 2);
}

TEST(FontTest, MissingFontFallsBackToTheDefaultWithAnError) {
    CaptureSink log;
    Font f = Font::Load("fonts/NoSuchFont.ttf");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fonts/NoSuchFont.ttf"));
    EXPECT_GT(f.Measure("abc", 20).width, 0);
}

TEST(FontTest, AFaceThatWillNotOpenIsNamedOnceAndTheDefaultDrawsInstead) {
    // A content folder with the real faces beside broken ones.
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pinstring_fonts_" + std::to_string(::getpid()));
    fs::create_directories(root / "fonts");
    const fs::path real = fs::path(Content::Root()) / "fonts";
    for (const char* face : {"Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf", "DroidSansFallbackFull.ttf"})
        fs::create_symlink(real / face, root / "fonts" / face);
    std::string regular;
    ASSERT_TRUE(Content::ReadText("fonts/Comfortaa-Regular.ttf", regular, regular));
    const struct Case {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"fonts/Empty.ttf", ""},
        {"fonts/CutShort.ttf", regular.substr(0, 600)},
        {"fonts/NotAFont.ttf", "this is a note, not a typeface\n"},
    };
    for (const Case& c : cases) std::ofstream(root / c.file, std::ios::binary) << c.bytes;
    const std::string oldRoot = Content::Root();
    Content::SetRoot(root.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CaptureSink log;
        Font f = Font::Load(c.file);
        Font again = Font::Load(c.file);
        EXPECT_EQ(log.Count(c.file), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Cannot open font '") + c.file + "'"));
        EXPECT_GT(f.Measure("abc", 20).width, 0);
        EXPECT_GT(f.Measure("解锁", 20).width, 0);  // and the default keeps its fallback face
        EXPECT_TRUE(f.Render("abc", 20, Color::white()).valid());
    }
    Content::SetRoot(oldRoot);
    fs::remove_all(root);
}

TEST(AssetsTest, MissingAndBrokenArtIsALoggedPlaceholder) {
    Assets::ClearCache();
    CaptureSink log;
    Texture missing = Assets::LoadTexture("art/does_not_exist.svg", 64);
    ASSERT_TRUE(missing.valid());
    EXPECT_TRUE(missing.isPlaceholder());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "art/does_not_exist.svg"));
    EXPECT_EQ(missing.GetPixel(0, 0), Color32(255, 0, 255, 255));
    // Logged once, not on every load.
    Assets::LoadTexture("art/does_not_exist.svg", 64);
    EXPECT_EQ(log.Count("art/does_not_exist.svg"), 1u);
    // A path climbing out of content is refused the same way.
    EXPECT_TRUE(Assets::LoadTexture("../secret.png").isPlaceholder());
    // Bytes that are not an image: a placeholder, not a crash.
    EXPECT_TRUE(Assets::LoadTexture("project.json").isPlaceholder());
}

TEST(AssetsTest, SvgIsRasterisedAtTheSizeAskedAndCached) {
    Assets::ClearCache();
    Texture small = Assets::LoadTexture("art/pin.svg", 30);
    Texture big = Assets::LoadTexture("art/pin.svg", 200);
    ASSERT_FALSE(small.isPlaceholder());
    EXPECT_EQ(small.width(), Assets::RoundRasterSize(30));
    EXPECT_EQ(big.width(), Assets::RoundRasterSize(200));
    EXPECT_TRUE(Assets::LoadTexture("art/pin.svg", 30) == small);
    EXPECT_TRUE(Assets::LoadTexture("art/pin.svg", 29) == small);  // same size step
    // The centre of the pin is its yellow cap.
    Color32 c = big.GetPixel(big.width() / 2, big.height() / 2);
    EXPECT_TRUE(Near(c, {0xf7, 0xc9, 0x48, 255}, 4));
    // The sprite keeps the document's world size whatever the raster.
    Sprite a = Assets::LoadSprite("art/pin.svg", 30), b = Assets::LoadSprite("art/pin.svg", 300);
    EXPECT_NEAR(a.worldSize().x, 0.64f, 1e-3);
    EXPECT_NEAR(b.worldSize().x, 0.64f, 1e-3);
}

TEST(AssetsTest, ASpriteARoundingErrorAboveAStepKeepsThatStepsRaster) {
    // A sprite 100 pixels wide measures 100.00003 at some positions: the same raster, not the
    // next step's (which would be rasterised afresh, mid-drag, and drawn resampled).
    Assets::ClearCache();
    Sprite s = Assets::LoadSprite("art/pin.svg");
    struct Case {
        float pixels;
        int raster;
    } cases[] = {{100.0f, 100}, {100.00003f, 100}, {99.99997f, 100}, {100.02f, Assets::RoundRasterSize(101)}, {100.5f, Assets::RoundRasterSize(101)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " pixels");
        EXPECT_EQ(s.TextureForPixels(c.pixels).width(), c.raster);
    }
}

// The art cache goes by frames: these tests move the frame count on as frames would.
class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::ClearCache();
        savedFrame_ = Time::frameCount;
        Time::frameCount = 1000;
    }
    void TearDown() override {
        Time::frameCount = savedFrame_;
        Assets::ClearCache();
    }
    static void NextFrames(int n) { Time::frameCount += n; }
    // A raster of the square pin, rasterised and let go.
    static void LetGo(int size) { ASSERT_TRUE(Assets::LoadTexture("art/pin.svg", size).data()); }
    // Whether the cache still has that raster's pixels (one it dropped comes back unrasterised).
    static bool StillCached(int size) { return !Assets::LoadTexture("art/pin.svg", size).pendingDecode(); }

private:
    int savedFrame_ = 0;
};

TEST_F(ArtCacheTest, TheScreenLastLeftKeepsItsArtAndOlderLargeArtIsDropped) {
    // Four screens let go one after another, each drawing a ~10 MiB raster and small art; one
    // raster is still held. Only the screen last left (the one the player goes back to) keeps
    // its large art; the small art of older screens stays while it fits a small budget.
    Texture held = Assets::LoadTexture("art/pin.svg", 1568);
    ASSERT_TRUE(held.data());
    const TextureData* heldPixels = held.data();
    for (int size : {1600, 1632, 1664, 1696}) {
        NextFrames(100);
        LetGo(size);
        LetGo(size / 8);  // ~160 KiB
    }
    NextFrames(2);
    Assets::ReleaseUnused();
    EXPECT_TRUE(StillCached(1696));
    EXPECT_TRUE(StillCached(1696 / 8));
    for (int size : {1600, 1632, 1664}) {
        EXPECT_FALSE(StillCached(size)) << size;
        EXPECT_TRUE(StillCached(size / 8)) << size / 8;
    }
    EXPECT_EQ(Assets::LoadTexture("art/pin.svg", 1568).data(), heldPixels);
}

TEST_F(ArtCacheTest, SmallArtOfOlderScreensIsKeptUpToASmallBudget) {
    // Small art of forty screens left (~0.4 MiB each, 16 MiB in all), then a screen with a large
    // raster: the oldest small art went, the newest stayed.
    for (int k = 0; k < 40; ++k) {
        NextFrames(100);
        LetGo(320 + 4 * k);
    }
    NextFrames(100);
    LetGo(1024);
    NextFrames(2);
    Assets::ReleaseUnused();
    EXPECT_TRUE(StillCached(1024));
    EXPECT_TRUE(StillCached(320 + 4 * 39));
    EXPECT_FALSE(StillCached(320));
    EXPECT_LT(Assets::cachedCount(), 30);
}

TEST_F(ArtCacheTest, ArtLaidOutButNotDrawnIsNotKeptWithTheScreenLeft) {
    // A grid lays out all its cells every frame but draws only what its scroll shows: the hidden
    // cells' art (twelve rasters, ~8 MiB in all) is asked for every frame and held by nothing.
    // When the screen is left its backdrop stays for the return, the hidden art only to the
    // small budget.
    Texture backdrop = Assets::LoadTexture("art/pin.svg", 1600);
    ASSERT_TRUE(backdrop.data());
    for (int k = 0; k < 12; ++k) LetGo(320 + 16 * k);
    for (int frame = 0; frame < 20; ++frame) {
        NextFrames(1);
        for (int k = 0; k < 12; ++k) Assets::LoadTexture("art/pin.svg", 320 + 16 * k);
        Assets::ReleaseUnused();  // the backdrop is drawn, so held
    }
    NextFrames(1);
    backdrop = Texture();  // the screen is left
    NextFrames(100);
    Assets::ReleaseUnused();
    EXPECT_LE(Assets::cachedCount(), 11);
    EXPECT_TRUE(StillCached(1600));
}

TEST_F(ArtCacheTest, ArtOfTheScreenBeingShownIsNotTakenForAScreenLeft) {
    // The screen left drew a large raster; the next screen's art is asked for (laid out, or
    // prepared ahead) but nothing holds it yet. Neither goes while the new art is that recent.
    LetGo(1600);
    NextFrames(300);
    LetGo(1632);  // laid out for the screen about to be shown
    Assets::ReleaseUnused();
    NextFrames(1);
    Assets::ReleaseUnused();
    EXPECT_TRUE(StillCached(1600));
    EXPECT_TRUE(StillCached(1632));
}

TEST_F(ArtCacheTest, ArtRasterisedAheadIsKeptUntilItsFrameDrawsIt) {
    // Art collected for a screen and held while a worker rasterises it many frames later, then
    // let go just before its frame asks for it; meanwhile the screen before let go of its own
    // large art. Both stay: the new art as recent, the old as the screen last left.
    Texture prepared = Assets::LoadTexture("art/pin.svg", 1600);
    NextFrames(40);
    LetGo(1632);  // the screen before
    NextFrames(60);
    ASSERT_TRUE(prepared.data());  // rasterised by a worker
    prepared = Texture();          // the worker is done with it
    NextFrames(1);
    Assets::ReleaseUnused();
    EXPECT_TRUE(StillCached(1600));
    EXPECT_TRUE(StillCached(1632));
}

TEST(ImageIoTest, ScreenshotPngRoundTrips) {
    auto dev = RenderDevice::CreateOffscreen(16, 8);
    dev->BeginFrame();
    dev->Clear(Color{0, 0, 1, 1});
    dev->FillRect({0, 4, 8, 4}, Color::red());
    std::string path = (std::filesystem::temp_directory_path() / "pinstring_render_roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(dev->SavePng(path, error)) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    std::filesystem::remove(path);
    Texture t = DecodeImage(bytes, "shot", error);
    ASSERT_TRUE(t.valid()) << error;
    EXPECT_EQ(t.width(), 16);
    EXPECT_EQ(t.GetPixel(0, 0), Color32(255, 0, 0, 255));   // image row 0 is the top
    EXPECT_EQ(t.GetPixel(0, 7), Color32(0, 0, 255, 255));
    EXPECT_FALSE(dev->SavePng("/nonexistent-dir/x.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

TEST(ImageIoTest, SvgDocumentSizeFromItsAttributes) {
    const struct Case {
        const char* doc;
        bool ok;
        int w, h;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">)", true, 64, 32},
        {R"(<?xml version="1.0"?><svg width='540px' height = "960.4pt" >)", true, 540, 960},
        {R"(<svg stroke-width="3" viewBox="0 0 120 80">)", true, 120, 80},
        {R"(<svg width="60" viewBox="0,0,120,80">)", true, 60, 40},
        {R"(<svg height="50%" viewBox="0 0 10 20">)", true, 10, 20},
        {R"(<svg stroke-width="3">)", false, 0, 0},
        {R"(<svg width="64" height="32")", false, 0, 0},  // the tag never closes
        {R"(<html width="5" height="5">)", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        int w = 0, h = 0;
        EXPECT_EQ(ImageSize(c.doc, true, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

}  // namespace

namespace {

TEST_F(RenderDeviceTest, OutlineEdgesAreSmoothedByCoverage) {
    // A slanted white triangle on black: along its slanted edge pixels take in-between greys
    // that follow the edge, inside it stays white; a rectangle on whole pixels stays crisp.
    Color32 white(255, 255, 255, 255);
    Vertex tri[3] = {{{10, 10}, white, {}}, {{60, 10}, white, {}}, {{10, 60}, white, {}}};
    int idx[3] = {0, 1, 2};
    dev->DrawTriangles(Texture(), tri, 3, idx, 3);
    int partial = 0;
    for (int y = 12; y < 58; ++y) {
        // The hypotenuse x + y = 70 crosses row y at x = 70 - y (pixel centres at +0.5).
        Color32 inside = dev->ReadPixel(70 - y - 3, y), edge = dev->ReadPixel(70 - y - 1, y);
        Color32 outside = dev->ReadPixel(70 - y + 2, y);
        EXPECT_EQ(inside.r, 255) << "row " << y;
        EXPECT_EQ(outside.r, 0) << "row " << y;
        partial += edge.r > 0 && edge.r < 255;
    }
    EXPECT_GT(partial, 30);
    // The edge pixel whose centre lies on the line is half covered.
    EXPECT_NEAR(dev->ReadPixel(35, 34).r, 128, 3);  // centre (35.5, 34.5): on x + y = 70

    Vertex quad[4] = {{{70, 10}, white, {}}, {{90, 10}, white, {}}, {{90, 30}, white, {}}, {{70, 30}, white, {}}};
    int qi[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawTriangles(Texture(), quad, 4, qi, 6);
    for (int x = 68; x < 92; ++x) {
        uint8_t r = dev->ReadPixel(x, 20).r;
        EXPECT_TRUE(r == 0 || r == 255) << "x " << x << ": " << int(r);
    }
}

}  // namespace

namespace {

TEST(AssetsTest, SvgIsSizedAtLoadAndRasterisedWhenFirstNeeded) {
    std::string error;
    Texture t = DecodeSvgOnUse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20" viewBox="0 0 10 20">)"
                               R"(<rect width="10" height="20" fill="#ff0000"/></svg>)",
                               "red.svg", 40, error);
    ASSERT_TRUE(t.valid()) << error;
    // The size is there before any pixel is: laying out needs no rasterising.
    EXPECT_EQ(t.width(), 20);
    EXPECT_EQ(t.height(), 40);
    EXPECT_FALSE(t.isPlaceholder());
    EXPECT_EQ(t.data()->pixels.size(), 800u);  // asking for the image rasterises it
    EXPECT_TRUE(Near(t.GetPixel(10, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(t.isOpaque());
    // A document without a size fails at once, as before.
    EXPECT_FALSE(DecodeSvgOnUse("<svg><rect/></svg>", "nosize.svg", 40, error).valid());
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

TEST(AssetsTest, SvgRasterisedAPixelShortStillFillsTheSizePromised) {
    // Shipped art (a tab header, 280 x 160) at every size a screen may ask for: the rasteriser
    // rounds the scaled document on its own, and a side a pixel short of the size promised at
    // load must still give the art, never the missing-art checker.
    std::string doc, error;
    ASSERT_TRUE(engine::Content::ReadText("art/skins/tab_string_off.svg", doc, error)) << error;
    engine::CaptureSink log;
    int checked = 0;
    for (int pixels = 8; pixels <= 400; ++pixels) {
        Texture t = DecodeSvgOnUse(doc, "tab.svg", pixels, error);
        ASSERT_TRUE(t.valid()) << error;
        ASSERT_FALSE(t.data()->pixels.empty());
        EXPECT_FALSE(t.isPlaceholder()) << pixels;
        ++checked;
    }
    EXPECT_EQ(checked, 393);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Cannot load texture"));
}

}  // namespace
