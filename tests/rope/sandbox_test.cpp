// The sandbox level played by the headless player: its stored solution wins the level (with and
// without the application root), the dump shows every rope docked with its pins lit, and the
// screenshot shows lit pins and docked ropes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/platform/json.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"
#include "tests/support/read_file.h"

#ifdef PINSTRING_BINARY_DIR
namespace {

namespace fs = std::filesystem;

struct PlayerRun {
    int exitCode = -1;
    std::string log;
    engine::Json dump;
    engine::Texture shot;
};

using test_support::ReadFile;

// Plays the sandbox's solution in `scene`, then takes a screenshot and a dump.
PlayerRun PlaySolution(const std::string& scene) {
    fs::path dir = fs::temp_directory_path() / ("pinstring_sandbox_" + scene + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string solution = ReadFile(fs::path(PINSTRING_SOURCE_DIR) / "content/scenes/sandbox.solution");
    fs::path script = dir / "play.script";
    std::ofstream(script) << solution << "frames 30\nscreenshot " << (dir / "shot.png").string() << "\ndump "
                          << (dir / "dump.json").string() << "\nquit\n";
    std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --scene " + scene + " --data-dir " +
                      (dir / "data").string() + " --window 540x960 --script " + script.string() + " --log " + (dir / "log.txt").string() +
                      " > " + (dir / "out.txt").string() + " 2>&1";
    PlayerRun run;
    run.exitCode = std::system(cmd.c_str());
    run.log = ReadFile(dir / "log.txt");
    std::string error;
    engine::ParseJson(ReadFile(dir / "dump.json"), run.dump, error);
    run.shot = engine::DecodeImage(ReadFile(dir / "shot.png"), "shot", error);
    fs::remove_all(dir);
    return run;
}

void Walk(const engine::Json& o, const std::function<void(const engine::Json&)>& f) {
    f(o);
    if (o.contains("children"))
        for (auto& c : o["children"]) Walk(c, f);
}

// Component `type` of the object at `path` in the dump, or null.
engine::Json ComponentAt(const engine::Json& dump, const std::string& path, const std::string& type) {
    engine::Json found;
    for (auto& scene : dump["scenes"])
        for (auto& root : scene["objects"])
            Walk(root, [&](const engine::Json& o) {
                if (o.value("path", "") != path) return;
                for (auto& c : o["components"])
                    if (c.value("type", "") == type) found = c;
            });
    return found;
}

class SandboxTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SandboxTest, StoredSolutionWinsTheLevel) {
    if (!fs::exists(std::string(PINSTRING_BINARY_DIR) + "/pinstring")) GTEST_SKIP() << "player not built";
    // The stored solution checks its own win, as every level's does: a run that stops short fails.
    const std::string solution = ReadFile(fs::path(PINSTRING_SOURCE_DIR) / "content/scenes/sandbox.solution");
    EXPECT_TRUE(solution.ends_with("\nexpect-log Level won\n"));
    PlayerRun run = PlaySolution(GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // Won exactly once: only the last rope's docking completes the picture.
    size_t first = run.log.find("Level won");
    ASSERT_NE(first, std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Level won", first + 1), std::string::npos);
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

    for (const char* rope : {"Ropes/RopeA", "Ropes/RopeB", "Ropes/RopeC"}) {
        engine::Json r = ComponentAt(run.dump, rope, "PullRope");
        ASSERT_TRUE(r.is_object()) << rope;
        EXPECT_TRUE(r["IsDocked"].get<bool>()) << rope;
        EXPECT_FALSE(r["m_pulling"].get<bool>()) << rope;
        EXPECT_FALSE(r["m_returning"].get<bool>()) << rope;
        for (auto& pin : r["requiredPins"]) {
            engine::Json p = ComponentAt(run.dump, pin.get<std::string>(), "Pin");
            ASSERT_TRUE(p.is_object()) << pin;
            EXPECT_TRUE(p["IsOn"].get<bool>()) << pin;
        }
    }
    // Distractors stay dark.
    for (const char* pin : {"Board/Pins/D1", "Board/Pins/D2", "Board/Pins/D3", "Board/Pins/D4"})
        EXPECT_FALSE(ComponentAt(run.dump, pin, "Pin")["IsOn"].get<bool>()) << pin;

    // The screenshot (540x960, camera half-height 4.2): the lit apex pin glows where a dark
    // distractor does not (and with the root its skin turns white), and the ropes' colours run
    // along the outline.
    ASSERT_TRUE(run.shot.valid());
    ASSERT_EQ(run.shot.width(), 540);
    const float ppu = 960 / 8.4f;
    auto pixel = [&](float x, float y) {
        int px = static_cast<int>(270 + x * ppu), py = static_cast<int>(480 + y * ppu);
        return run.shot.GetPixel(px, 960 - 1 - py);
    };
    auto brightness = [](engine::Color32 c) { return c.r + c.g + c.b; };
    EXPECT_LT(pixel(0, 2.34f).b + 40, pixel(-0.55f, 0.04f).b);  // warm glow above the lit pin only
    if (std::string(GetParam()) == "sandbox") {
        EXPECT_GT(brightness(pixel(0, 2.1f)), brightness(pixel(-0.55f, -0.2f)) + 60);
    }
    // Somewhere near the middle of each rope's stretch the rope's own colour dominates.
    auto nearColour = [&](float x, float y, auto dominant) {
        for (float dx = -0.25f; dx <= 0.25f; dx += 0.02f)
            for (float dy = -0.25f; dy <= 0.25f; dy += 0.02f)
                if (dominant(pixel(x + dx, y + dy))) return true;
        return false;
    };
    EXPECT_TRUE(nearColour(-1.62f, -0.3f, [](engine::Color32 c) { return c.r > 180 && c.g < 120 && c.b < 110; }));  // red
    EXPECT_FALSE(nearColour(0.42f, 1.75f, [](engine::Color32 c) { return c.r > 180 && c.g < 120 && c.b < 110; }));
    EXPECT_TRUE(nearColour(0.75f, -2.15f, [](engine::Color32 c) { return c.b > 170 && c.r < 120; }));  // blue
    // The paired rope shares its partner's colour (and budget).
    EXPECT_TRUE(nearColour(0.42f, 1.75f, [](engine::Color32 c) { return c.b > 170 && c.r < 120; }));
}

INSTANTIATE_TEST_SUITE_P(Scenes, SandboxTest, ::testing::Values("sandbox", "sandbox_noroot"));

}  // namespace
#endif
