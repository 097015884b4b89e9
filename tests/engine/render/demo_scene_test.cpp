// The render demo scene, drawn in-process and by the player (headless and windowed with the
// dummy video driver), checked by probing the screenshot where things are known to sit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/frame_loop.h"
#include "engine/platform/screen.h"
#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Compares red, green and blue one by one and ignores alpha, so the 255 in the wanted colours has
// no effect. The tolerance is inclusive: with the default 6, a wanted red of 0x1E (30) accepts 24
// to 36.
bool Near(Color32 got, Color32 want, int tol = 6) {
    return std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol;
}

// What the demo shows and where, in world units (camera half-height 9.6, at the origin).
struct Probe {
    const char* what;
    float x, y;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    bool (*check)(Color32);
};
// The hidden-layer marker passes only when the background colour shows at its place. The rope is
// judged by how its channels relate, not by one exact colour.
const Probe kProbes[] = {
    {"pin cap (yellow)", 0, 4, [](Color32 c) { return Near(c, {0xf7, 0xc9, 0x48, 255}, 12); }},
    {"rope between two pins (pink)", -1.299f, 3.25f, [](Color32 c) { return c.r > 150 && c.g < 140 && c.b < 160 && c.r > c.g + 60; }},
    {"board (beige)", 0, -3, [](Color32 c) { return Near(c, {0xF3, 0xE9, 0xDA, 255}); }},
    {"background", -5, -8, [](Color32 c) { return Near(c, {0x1E, 0x2A, 0x38, 255}); }},
    {"missing art placeholder (magenta)", -3.45f, -6.05f, [](Color32 c) { return Near(c, {255, 0, 255, 255}, 10); }},
    {"marker on the hidden layer is not drawn", 3.5f, -6.5f, [](Color32 c) { return Near(c, {0x1E, 0x2A, 0x38, 255}); }},
};

// The callback must count rows from the bottom, because world y grows upwards; a source with its
// top row first has to be flipped by the caller.
void CheckProbes(int width, int height, const std::function<Color32(int, int)>& at) {
    // 19.2 is twice the camera's half-height, so a unit is 100 pixels at height 1920 and 50 at
    // 960.
    float ppu = height / 19.2f;
    for (const Probe& p : kProbes) {
        // The world origin lands at the centre of the picture: at 1080x1920 the pin cap at (0, 4)
        // is read at pixel (540, 1360).
        int px = static_cast<int>(p.x * ppu + width * 0.5f), py = static_cast<int>(p.y * ppu + height * 0.5f);
        Color32 c = at(px, py);
        EXPECT_TRUE(p.check(c)) << p.what << " at pixel (" << px << ", " << py << "): got (" << int(c.r) << ","
                                << int(c.g) << "," << int(c.b) << ")";
    }
    // The title at the top of the canvas: white ink in a band across the middle of the top.
    int ink = 0;
    // The band lies 30 to 110 pixels below the top of a 1920-high screen and scales with the
    // height: at 1280 it covers rows 1206 to 1259.
    for (int y = static_cast<int>(height * (1 - 110.0f / 1920)); y < static_cast<int>(height * (1 - 30.0f / 1920)); ++y)
        for (int x = width / 5; x < width * 4 / 5; ++x) {
            Color32 c = at(x, y);
            ink += c.r > 200 && c.g > 200 && c.b > 200;
        }
    // The threshold follows the picture's area: more than 518 white pixels at 1080x1920, more than
    // 129 at 540x960.
    EXPECT_GT(ink, width * height / 4000) << "no title text";
}

class DemoSceneTest : public enginetest::EngineTest {};

TEST_F(DemoSceneTest, DrawsWhatTheSceneDescribes) {
    Screen::SetSize(1080, 1920);
    auto device = RenderDevice::CreateOffscreen(1080, 1920);
    RenderSystem::SetDevice(device.get());
    ASSERT_TRUE(SceneManager::LoadSceneNow("demo_render"));
    Frames(3);
    CheckProbes(1080, 1920, [&](int x, int y) { return device->ReadPixel(x, y); });
    // The load failure must be logged as well as drawn as the magenta placeholder that the probes
    // look for.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "art/missing_demo.svg"));
    RenderSystem::SetDevice(nullptr);
}

#ifdef PINSTRING_BINARY_DIR
// Runs the player with a script that takes a screenshot; returns the decoded image.
Texture RunPlayer(const std::string& extraArgs, const std::string& videoDriver, int& exitCode) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("pinstring_demo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path shot = dir / "shot.png", script = dir / "demo.script";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the player starts.
    std::ofstream(script) << "frames 5\nscreenshot " << shot.string() << "\nquit\n";
    std::string cmd = "SDL_VIDEODRIVER=" + videoDriver + " " + std::string(PINSTRING_BINARY_DIR) +
                      "/pinstring --scene demo_render --data-dir " + (dir / "data").string() + " --script " +
                      script.string() + " " + extraArgs + " > " + (dir / "out.txt").string() + " 2>&1";
    // This is the status from std::system, not the bare exit code, so callers only compare it with
    // 0.
    exitCode = std::system(cmd.c_str());
    // Stays default-constructed when the player left no screenshot; callers check valid() before
    // reading pixels.
    Texture t;
    std::ifstream in(shot, std::ios::binary);
    if (in) {
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        t = DecodeImage(bytes.str(), "shot", error);
    }
    fs::remove_all(dir);
    return t;
}

TEST(DemoPlayerTest, HeadlessScreenshotShowsTheScene) {
    if (!std::filesystem::exists(std::string(PINSTRING_BINARY_DIR) + "/pinstring")) GTEST_SKIP() << "player not built";
    int rc = 0;
    Texture shot = RunPlayer("--headless --window 720x1280", "dummy", rc);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(shot.width(), 720);
    EXPECT_EQ(shot.height(), 1280);
    // The decoded image has its top row first, so row 0 of the probes is image row 1279.
    CheckProbes(720, 1280, [&](int x, int y) { return shot.GetPixel(x, 1280 - 1 - y); });
}

TEST(DemoPlayerTest, WindowedRunDrawsTheSameScene) {
    if (!std::filesystem::exists(std::string(PINSTRING_BINARY_DIR) + "/pinstring")) GTEST_SKIP() << "player not built";
    int rc = 0;
    // No --window is passed, so the size checks below also pin the player's default window size.
    Texture shot = RunPlayer("", "dummy", rc);  // a window, on SDL's dummy driver
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(shot.width(), 540);  // the default portrait window
    EXPECT_EQ(shot.height(), 960);
    CheckProbes(540, 960, [&](int x, int y) { return shot.GetPixel(x, 960 - 1 - y); });
}
#endif

}  // namespace
