// The headless player draws only when a screenshot needs the pixels: the sandbox's solution
// played that way and with --draw-every-frame ends in the same state (dumps equal but for
// timing) and takes the same screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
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

using test_support::ReadFile;

struct PlayerRun {
    int exitCode = -1;
    engine::Json dump;
    engine::Texture shot;
};

PlayerRun Play(const std::string& extra) {
    // One folder for both runs (one after the other): the screenshot's log line names it.
    fs::path dir = fs::temp_directory_path() / ("pinstring_headless_draw_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "play.script") << ReadFile(fs::path(PINSTRING_SOURCE_DIR) / "content/scenes/sandbox.solution")
                                       << "frames 7\nscreenshot " << (dir / "shot.png").string() << "\nframes 5\ndump "
                                       << (dir / "dump.json").string() << "\nquit\n";
    std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --scene sandbox --window 360x640 " +
                      extra + " --data-dir " + (dir / "data").string() + " --script " + (dir / "play.script").string() +
                      " > " + (dir / "out.txt").string() + " 2>&1";
    PlayerRun run;
    run.exitCode = std::system(cmd.c_str());
    std::string error;
    engine::ParseJson(ReadFile(dir / "dump.json"), run.dump, error);
    run.shot = engine::DecodeImage(ReadFile(dir / "shot.png"), "shot", error);
    fs::remove_all(dir);
    return run;
}

// The frame count and game time (both on the virtual clock) are the only timing in a dump.
void DropTiming(engine::Json& j) {
    j.erase("frame");
    j.erase("time");
}

TEST(HeadlessDrawTest, DrawingOnDemandPlaysTheSameAsDrawingEveryFrame) {
    PlayerRun demand = Play(""), every = Play("--draw-every-frame");
    ASSERT_EQ(demand.exitCode, 0);
    ASSERT_EQ(every.exitCode, 0);
    ASSERT_TRUE(demand.dump.is_object() && demand.dump.contains("scenes"));
    EXPECT_EQ(demand.dump["frame"], every.dump["frame"]);
    DropTiming(demand.dump);
    DropTiming(every.dump);
    EXPECT_EQ(demand.dump, every.dump);
    ASSERT_TRUE(demand.shot.valid() && every.shot.valid());
    ASSERT_EQ(demand.shot.width(), every.shot.width());
    ASSERT_EQ(demand.shot.height(), every.shot.height());
    long differ = 0;
    for (int y = 0; y < demand.shot.height(); ++y)
        for (int x = 0; x < demand.shot.width(); ++x) differ += !(demand.shot.GetPixel(x, y) == every.shot.GetPixel(x, y));
    EXPECT_EQ(differ, 0);
}

}  // namespace
#endif
