// The grid demo scene in the headless player: with stored progress its dump's "grid" section
// shows per slot the level, the lock, completion and the picture; the first Show creates the
// missing group keys; the mouse wheel scrolls the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/json.h"
#include "tests/support/read_file.h"

#ifdef PINSTRING_BINARY_DIR
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

class GridDemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pinstring_grid_demo_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the demo with these stored preferences and script lines; returns the exit status and
    // fills dumps[i] from the script's "dump <i>" lines.
    int Run(const std::string& preferences, const std::string& script, int dumps) {
        if (!preferences.empty()) std::ofstream(dir_ / "data" / "preferences.json") << preferences;
        std::string text = script;
        for (int i = 0; i < dumps; ++i) {
            const std::string marker = "dump " + std::to_string(i);
            text.replace(text.find(marker), marker.size(),
                         "dump " + (dir_ / ("dump" + std::to_string(i) + ".json")).string());
        }
        std::ofstream(dir_ / "run.script") << text << "quit\n";
        const std::string cmd =
            std::string(PINSTRING_BINARY_DIR) +
            "/pinstring --headless --scene grid_demo --data-dir " + (dir_ / "data").string() +
            " --script " + (dir_ / "run.script").string() + " --log " +
            (dir_ / "log.txt").string() + " > " + (dir_ / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        for (int i = 0; i < dumps; ++i) {
            std::string error;
            engine::Json j;
            engine::ParseJson(ReadFile(dir_ / ("dump" + std::to_string(i) + ".json")), j, error);
            this->dumps.push_back(j);
        }
        return status;
    }
    std::string Log() const { return ReadFile(dir_ / "log.txt"); }

    fs::path dir_;
    std::vector<engine::Json> dumps;
};

TEST_F(GridDemoTest, TheDumpShowsEverySlotOfTheGrid) {
    // Levels 1, 2, 3 and 5 of group 0, level 6 of group 1 and level 10 of the locked group 2.
    const std::string prefs =
        R"({"version": 1, "values": {"Level0": {"type": "int", "value": 23}, "Level1": {"type": "int", "value": 32},
            "Level2": {"type": "int", "value": 512}}})";
    ASSERT_EQ(Run(prefs, "frames 2\ntap ShowGrid\nframes 3\ndump 0\n", 1), 0) << Log();
    const engine::Json& grid = dumps[0]["grid"];
    ASSERT_EQ(grid["grids"].size(), 1u) << dumps[0].dump(1);
    const engine::Json& g = grid["grids"][0];
    EXPECT_EQ(g["separators"], engine::Json::parse(R"(["6/3", "6/10"])"));
    ASSERT_EQ(g["cells"].size(), 7u);  // 5, 4 and 3 levels

    struct Expect {
        size_t cell, slot;
        int level;
        bool locked, completed;
        const char* picture;  // null: the number shows instead (or the lock alone)
    };
    const Expect expected[] = {
        {0, 0, 1, false, true, "art/levels/triangle.svg"},
        {1, 1, 4, false, false, nullptr},
        {2, 0, 5, false, true, "art/levels/house.svg"},
        {3, 1, 7, false, false, nullptr},
        {5, 0, 10, true, true, "art/levels/fish.svg"},  // completed in a locked group
        {5, 1, 11, true, false, nullptr},
        {6, 0, 12, true, false, nullptr},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.level);
        const engine::Json& slot = g["cells"][e.cell]["slots"][e.slot];
        EXPECT_EQ(slot["level"], e.level);
        EXPECT_EQ(slot["locked"], e.locked);
        EXPECT_EQ(slot["completed"], e.completed);
        EXPECT_EQ(slot["picture"], e.picture ? engine::Json(e.picture) : engine::Json(nullptr));
        EXPECT_EQ(slot["number"].is_null(), e.locked || e.completed);
    }
    EXPECT_FALSE(g["cells"][2]["slots"][1]["shown"]);  // the odd group's half cell
    EXPECT_EQ(g["cells"][5]["alpha"], 0.5);
    EXPECT_FALSE(g["cells"][5]["interactable"]);
    EXPECT_EQ(g["cells"][0]["alpha"], 1.0);
    EXPECT_FALSE(grid["showAllLevels"]);
}

TEST_F(GridDemoTest, ScriptsTapALevelByItsName) {
    // Level 1 is open: its tap asks for the pre-level advert on the way to loading it.
    ASSERT_EQ(Run("", "frames 2\ntap ShowGrid\nframes 3\ntap Level1\nframes 1\ndump 0\n", 1), 0)
        << Log();
    EXPECT_NE(Log().find("ShowLocation preLevel"), std::string::npos) << Log();
    const engine::Json& cells = dumps[0]["grid"]["grids"][0]["cells"];
    EXPECT_EQ(cells[0]["path"], "Canvas/LevelGrid/Scroll/Viewport/Content/Cell0");
    EXPECT_EQ(cells[6]["path"], "Canvas/LevelGrid/Scroll/Viewport/Content/Cell6");

    // Level 12, at the bottom of the list, is in the locked last group: the tap is refused.
    EXPECT_NE(
        Run("", "frames 2\ntap ShowGrid\nframes 3\nscroll-screen 540 960 -30\ntap Level12\n", 0),
        0);
    EXPECT_NE(Log().find("'Level12' is under a canvas group that is not interactable"),
              std::string::npos)
        << Log();
}

TEST_F(GridDemoTest, AFreshStoreGetsItsGroupKeysAndTheWheelScrollsTheList) {
    ASSERT_EQ(Run("",
                  "frames 2\ntap ShowGrid\nframes 3\ndump 0\nscroll-screen 540 960 -6\nframes "
                  "1\ndump 1\n",
                  2),
              0)
        << Log();
    const engine::Json& prefs = dumps[0]["preferences"];
    for (const char* key : {"Level0", "Level1", "Level2"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(prefs.contains(key)) << prefs.dump();
    }
    EXPECT_FALSE(prefs.contains("Level3"));
    auto contentY = [](const engine::Json& dump) {
        for (auto& scene : dump["scenes"])
            for (auto& o : scene["objects"])
                if (o.value("path", "") == "Canvas/LevelGrid/Scroll/Viewport/Content")
                    for (auto& c : o["components"])
                        if (c.value("type", "") == "RectTransform")
                            return c["anchoredPosition"][1].get<double>();
        return -1.0;
    };
    EXPECT_NEAR(contentY(dumps[0]), 0.0, 0.01);  // nothing done: the top
    EXPECT_NEAR(contentY(dumps[1]), 6 * 120.0, 0.01);
}

}  // namespace
#endif
