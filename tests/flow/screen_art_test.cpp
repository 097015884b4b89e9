// Screen changes in a player's session find their art ready: the menu the title hands over to,
// the skins window and the menu a won level returns to are drawn with no art rasterised on the
// frame that shows them (or any frame of the change); only the title's own first frame, which
// has nothing earlier to show, makes its art itself, alongside the workers.
#include <fstream>
#include <string>
#include <vector>

#include "tests/flow/scenario_fixture.h"

namespace {

using scenariotest::ScenarioTest;

TEST_F(ScenarioTest, EveryScreenChangeFindsItsArtRasterisedAhead) {
    Preferences({{"Tutorial", 1}});
    const std::string times = (dir_ / "frames.jsonl").string();
    // Twice on one data folder: without rasters on disk, then with those the first run left.
    for (const char* run : {"no rasters on disk", "rasters on disk"}) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Play("screen_changes.script", "--draw-every-frame --ads off --frame-times " + times), 0)
            << Log("screen_changes.script");
        std::ifstream in(times);
        std::vector<engine::Json> frames;
        for (std::string line; std::getline(in, line);) {
            engine::Json j;
            std::string error;
            ASSERT_TRUE(engine::ParseJson(line, j, error)) << error;
            frames.push_back(j);
        }
        ASSERT_GT(frames.size(), 200u);
        int labelled = 0;
        for (const engine::Json& f : frames) {
            const std::string moment = f.value("moment", "");
            if (moment != "title" && moment != "skins" && moment != "return") continue;
            ++labelled;
            if (f["frame"] == 1) continue;  // the title's first frame makes its art, on every core
            EXPECT_FALSE(f.contains("art")) << moment << " frame " << f["frame"] << ": " << f["art"].dump();
        }
        EXPECT_GT(labelled, 150);
        EXPECT_TRUE(scenariotest::fs::exists(dir_ / "data/rasters"));
    }
}

}  // namespace
