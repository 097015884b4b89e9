// SVG art at the sizes the screen asks for: every shipped document shape rasterises to exactly
// the size promised at load (never the missing-art checker), a document cut short is refused
// with its name, and the art of the screens comes up whole at awkward window sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_data.h"
#include "engine/scene/content.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

// The root element of every shipped SVG, by its text: art of one shape sizes alike, whatever it
// draws, so one document per shape stands for all of them.
std::map<std::string, std::string> ShippedRootTags() {
    std::map<std::string, std::string> roots;  // root tag -> the first file with it
    for (const auto& entry : fs::recursive_directory_iterator(engine::Content::Root())) {
        if (entry.path().extension() != ".svg") continue;
        const std::string doc = ReadFile(entry.path());
        const size_t start = doc.find("<svg"), end = doc.find('>', start);
        if (start == std::string::npos || end == std::string::npos) continue;
        roots.emplace(doc.substr(start, end - start + 1), entry.path().string());
    }
    return roots;
}

TEST(SvgArtTest, EveryShippedShapeRasterisesToTheSizePromisedAtEverySizeTheCacheAsksFor) {
    // Only the cache's raster steps reach the rasteriser; up to 64 pixels every size is tried as
    // well, where one pixel is a large part of a thin side.
    std::set<int> sizes;
    for (int pixels = 1; pixels <= 2048; ++pixels) sizes.insert(engine::Assets::RoundRasterSize(pixels));
    for (int pixels = 1; pixels <= 64; ++pixels) sizes.insert(pixels);
    const auto roots = ShippedRootTags();
    ASSERT_GT(roots.size(), 5u);
    engine::CaptureSink log;
    for (const auto& [root, file] : roots) {
        SCOPED_TRACE(file);
        int docW = 0, docH = 0;
        ASSERT_TRUE(engine::ImageSize(root, true, docW, docH));
        // Up to 512 pixels the art is red far past every edge, so each pixel of the raster,
        // padding included, must come out red; larger rasters only need their size checked, and
        // an empty document rasterises far faster.
        const std::string red = root + R"(<rect x="-50000" y="-50000" width="100000" height="100000" fill="#ff0000"/></svg>)";
        const std::string empty = root + "</svg>";
        for (int pixels : sizes) {
            std::string error;
            const bool filled = pixels <= 512;
            engine::Texture t = engine::DecodeSvgOnUse(filled ? red : empty, file, pixels, error);
            ASSERT_TRUE(t.valid()) << pixels << ": " << error;
            const int shortSide = std::max(1, static_cast<int>(std::lround(static_cast<double>(std::min(docW, docH)) * pixels /
                                                                           std::max(docW, docH))));
            ASSERT_EQ(std::max(t.width(), t.height()), pixels);
            ASSERT_EQ(std::min(t.width(), t.height()), shortSide) << pixels;
            if (t.width() != t.height()) {
                ASSERT_EQ(t.width() > t.height(), docW > docH) << pixels;
            }
            ASSERT_FALSE(t.isPlaceholder()) << pixels;
            if (!filled) continue;
            for (auto [x, y] : {std::pair{0, 0}, {t.width() - 1, 0}, {0, t.height() - 1}, {t.width() - 1, t.height() - 1}})
                ASSERT_EQ(t.GetPixel(x, y), engine::Color32(255, 0, 0, 255)) << pixels << " at " << x << "," << y;
        }
    }
    EXPECT_FALSE(log.Contains("Cannot load texture"));
}

TEST(SvgArtTest, ADocumentCutShortIsTheCheckerWithOneLineNamingIt) {
    const std::string whole = ReadFile(fs::path(engine::Content::Root()) / "art/ui/logo.svg");
    ASSERT_GT(whole.size(), 200u);
    const struct Case {
        const char* name;
        std::string doc;
        bool complete;
    } cases[] = {
        {"whole", whole, true},
        {"half", whole.substr(0, whole.size() / 2), false},
        {"last tag unfinished", whole.substr(0, whole.rfind("</svg>") + 3), false},
        {"root alone, cut", whole.substr(0, whole.find('>') + 1), false},
        {"trailing comment and space", whole + "\n<!-- made by hand -->\n\n", true},
        {"empty root element", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"/>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        engine::Texture t = engine::DecodeSvgOnUse(c.doc, "art/ui/logo.svg", 64, error);
        EXPECT_EQ(t.valid(), c.complete) << error;
        if (!c.complete) {
            EXPECT_NE(error.find("cut short"), std::string::npos) << error;
        }
    }

    // Through the cache, as a screen loads it: the checker, and the file named once.
    const fs::path root = fs::temp_directory_path() / ("pinstring_svg_cut_" + std::to_string(::getpid()));
    fs::create_directories(root / "art");
    std::ofstream(root / "art/cut.svg") << whole.substr(0, whole.size() / 2);
    const std::string oldRoot = engine::Content::Root();
    engine::Content::SetRoot(root.string());
    engine::Assets::ClearCache();
    engine::CaptureSink log;
    engine::Texture a = engine::Assets::LoadTexture("art/cut.svg", 64);
    engine::Texture b = engine::Assets::LoadTexture("art/cut.svg", 128);
    engine::Content::SetRoot(oldRoot);
    engine::Assets::ClearCache();
    fs::remove_all(root);
    EXPECT_TRUE(a.isPlaceholder());
    EXPECT_TRUE(b.isPlaceholder());
    EXPECT_EQ(log.Count("'art/cut.svg'"), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cut short"));
}

// A large raster is made in bands of rows side by side; each band must land on its own rows at
// the scale of the whole. Edges that are straight across or down show any band out of place (the
// rasteriser's slanted edges drift by design, a band starting them afresh). No edge sits exactly
// on a sample, where the last bit of rounding would pick the side.
TEST(SvgArtTest, ARasterMadeInBandsLaysEachBandOnItsOwnRows) {
    const std::string art = R"(<rect x="0" y="0" width="100" height="100" fill="#204080"/>)"
                            R"(<rect x="13.33" y="7.71" width="41.93" height="58.13" fill="#ff8000" fill-opacity="0.6"/>)"
                            R"(<rect x="60.07" y="49.93" width="30.11" height="0.37" fill="#00ff00"/></svg>)";
    const struct Case {
        const char* name;
        std::string root;
        int pixels;
    } cases[] = {
        {"square", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)", 1024},
        {"tall, scaled viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="90" viewBox="0 0 100 180">)", 1400},
        {"wide, viewBox off the origin", R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" viewBox="-20 10 150 50">)", 1500},
        {"size only", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100px" height="120px">)", 1200},
        {"viewBox only", R"(<svg viewBox="0 0 100 100" xmlns="http://www.w3.org/2000/svg">)", 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc = c.root + art;
        std::string error;
        engine::SetSvgRasterThreads(1);
        engine::Texture whole = engine::DecodeSvgOnUse(doc, c.name, c.pixels, error);
        ASSERT_TRUE(whole.valid()) << error;
        whole.data();
        engine::SetSvgRasterThreads(6);
        engine::Texture banded = engine::DecodeSvgOnUse(doc, c.name, c.pixels, error);
        banded.data();
        engine::SetSvgRasterThreads(0);
        ASSERT_EQ(banded.width(), whole.width());
        ASSERT_EQ(banded.height(), whole.height());
        EXPECT_FALSE(banded.isPlaceholder());
        EXPECT_EQ(banded.isOpaque(), whole.isOpaque());
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const engine::Color32 a = whole.GetPixel(x, y), b = banded.GetPixel(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            }
        EXPECT_LE(worst, 1);
    }
}

// Art stretched over a rectangle of another shape (a backdrop on a taller screen) is rasterised
// at exactly that size: the document's user space fills it, each axis scaled on its own, whole
// or in bands.
TEST(SvgArtTest, StretchedArtFillsExactlyTheSizeAskedFor) {
    // A backing over the whole user space and a mark over its right half's lower quarter.
    const struct Case {
        const char* name;
        std::string root;
        float x, y, w, h;  // the user space
        int width, height;
    } cases[] = {
        {"square, made wide", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)", 0, 0, 100, 100, 300, 90},
        {"tall, scaled viewBox, made taller", R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="90" viewBox="0 0 100 180">)", 0, 0, 100, 180, 80, 400},
        {"viewBox off the origin", R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" viewBox="-20 10 150 50">)", -20, 10, 150, 50, 1088, 2368},
        {"size only", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100px" height="120px">)", 0, 0, 100, 120, 1200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char art[400];
        std::snprintf(art, sizeof art,
                      R"(<rect x="%g" y="%g" width="%g" height="%g" fill="#204080"/>)"
                      R"(<rect x="%g" y="%g" width="%g" height="%g" fill="#ff8000"/></svg>)",
                      c.x, c.y, c.w, c.h, c.x + c.w / 2, c.y + c.h * 3 / 4, c.w / 2, c.h / 4);
        const std::string doc = c.root + art;
        for (int threads : {1, 6}) {
            SCOPED_TRACE(threads);
            engine::SetSvgRasterThreads(threads);
            std::string error;
            engine::Texture t = engine::DecodeSvgStretchedOnUse(doc, c.name, c.width, c.height, error);
            ASSERT_TRUE(t.valid()) << error;
            t.data();
            EXPECT_FALSE(t.isPlaceholder());
            ASSERT_EQ(t.width(), c.width);
            ASSERT_EQ(t.height(), c.height);
            EXPECT_TRUE(t.isOpaque());  // the backing reaches every edge
            const engine::Color32 blue(0x20, 0x40, 0x80, 255), orange(0xff, 0x80, 0x00, 255);
            auto near = [](engine::Color32 a, engine::Color32 b) {
                return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
            };
            const int W = c.width, H = c.height;
            // Rows from the top: the mark is the lower right quarter of the height.
            EXPECT_TRUE(near(t.GetPixel(W * 3 / 4, H * 7 / 8), orange));
            EXPECT_TRUE(near(t.GetPixel(W / 4, H * 7 / 8), blue));
            EXPECT_TRUE(near(t.GetPixel(W * 3 / 4, H / 2), blue));
            EXPECT_TRUE(near(t.GetPixel(W - 1, H - 1), orange));
            EXPECT_TRUE(near(t.GetPixel(0, 0), blue));
        }
        engine::SetSvgRasterThreads(0);
    }
    std::string error;
    EXPECT_FALSE(engine::DecodeSvgStretchedOnUse(cases[0].root + "</svg>", "empty", 0, 10, error).valid());
}

// A stretched size of the art's own shape is the raster LoadTexture gives for its longer side;
// a sprite stretched more than 2% off its shape asks for a raster of the shape it covers.
TEST(SvgArtTest, ASpriteStretchedOverAScreenAsksForArtOfTheScreensShape) {
    engine::Assets::ClearCache();
    const std::string path = "art/ui/bg_menu.svg";  // 9:16
    const engine::Texture own = engine::Assets::LoadTexture(path, 1920);
    ASSERT_EQ(own.width(), 1080);
    ASSERT_EQ(own.height(), 1920);
    EXPECT_EQ(engine::Assets::LoadStretchedTexture(path, 1080, 1920), own);
    const engine::Texture tall = engine::Assets::LoadStretchedTexture(path, 1088, 2368);
    EXPECT_NE(tall, engine::Assets::LoadTexture(path, 2368));
    EXPECT_EQ(tall.width(), 1088);
    EXPECT_EQ(tall.height(), 2368);

    const engine::Sprite sprite = engine::Assets::LoadSprite(path);
    const struct Case {
        float width, height;
        int wantW, wantH;
    } cases[] = {
        {1080, 2340, 1088, 2368},  // a taller phone: stretched, each side rounded up a step
        {1080, 1920, 1080, 1920},  // the art's own shape
        {1070, 1920, 1080, 1920},  // within 2% of it: the raster of the longer side
        {720, 1280, 720, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const engine::Texture t = sprite.TextureForSize(c.width, c.height);
        EXPECT_EQ(t.width(), c.wantW);
        EXPECT_EQ(t.height(), c.wantH);
    }
    engine::Assets::ClearCache();
}

#ifdef PINSTRING_BINARY_DIR
// Window sizes at which the title's logo and the level's top shade once came out as the
// checker: a screen opened there draws all of its art.
TEST(SvgArtTest, ScreensAtAwkwardWindowSizesDrawAllTheirArt) {
    const struct Case {
        const char* scene;
        const char* window;
    } cases[] = {
        {"title", "1080x2340"}, {"title", "1242x2688"}, {"title", "2340x1080"},
        {"title", "400x711"},   {"levels/house", "100x100"}, {"levels/house", "1080x2280"},
    };
    const fs::path dir = fs::temp_directory_path() / ("pinstring_svg_windows_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "shot.script") << "frames 3\nscreenshot " << (dir / "shot.png").string() << "\nquit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + c.window);
        const std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --scene " + c.scene +
                                " --window " + c.window + " --data-dir " + (dir / "data").string() + " --script " +
                                (dir / "shot.script").string() + " --log " + (dir / "log.txt").string() + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        const std::string log = ReadFile(dir / "log.txt");
        EXPECT_EQ(log.find("Cannot load texture"), std::string::npos) << log;
    }
    fs::remove_all(dir);
}
#endif

}  // namespace
