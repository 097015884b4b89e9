// The level tool (tools/rope_level.py) on a small catalog of its own: what it writes from level
// sources and a catalog source, the staleness check the suite relies on, and the faults in a
// source it refuses with a message naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/platform/json.h"
#include "tests/support/read_file.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

// Parent directories are made first because an output stream does not create them. An existing
// file is truncated, so the same helper plants a source, replaces one, or spoils a written output.
// Binary mode keeps the bytes exactly as given.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A triangle with one rope closing on its own anchor, and a house of two ropes.
const char* kTriangle = R"({"title": "Triangle",
  "pins": {"A": [0, 2.0], "B": [-2.0, -1.6], "C": [2.0, -1.6]},
  "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "A", "color": "red"}],
  "picture": {"bg": "sand", "fill": "orange"}})";
// The two ropes close one outline: the first runs from R by EL and BL to BR, the second from BR by
// ER back to R. Only the first names its partner, so the link back from the second has to come
// from the tool. Pin X lies inside the outline, clear of both ropes.
const char* kHouse = R"({"title": "House",
  "pins": {"R": [0, 2.4], "EL": [-2.0, 0.6], "BL": [-2.0, -2.2], "BR": [2.0, -2.2], "ER": [2.0, 0.6]},
  "distractors": {"X": [0, -0.5]},
  "ropes": [{"anchor": "R", "run": ["EL", "BL"], "dock": "BR", "color": "red", "pair": "RopeB"},
            {"anchor": "BR", "run": ["ER"], "dock": "R", "color": "blue"}]})";
// Authoring order puts the group needing 5 first; the game plays the group needing 0 first.
const char* kCatalog = R"({"groups": [{"requiredLevels": 5, "levels": [{"name": "house", "isVIP": true}]},
                                      {"requiredLevels": 0, "levels": ["triangle"]}]})";

// Gives a test its own directory holding good sources under levels and an empty root for the
// output. A test changes one thing in that tree, runs the tool, and looks at the exit status, the
// printed text and the files under root.
class LevelToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running at the same time in separate
        // processes out of each other's directories.
        dir_ = fs::temp_directory_path() / ("pinstring_level_tool_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run or an earlier call left behind; a missing directory is no
        // error. This is what lets a test call SetUp again midway to get back to good sources and
        // an empty root.
        fs::remove_all(dir_);
        WriteFile(dir_ / "levels/triangle.json", kTriangle);
        WriteFile(dir_ / "levels/house.json", kHouse);
        WriteFile(dir_ / "levels/catalog.json", kCatalog);
        fs::create_directories(dir_ / "root");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the tool on the fixture's sources and root; returns its exit status, output in `out`.
    int Tool(const std::string& args, std::string& out) {
        // The assignment in front of the command sets the variable for that one command. Standard
        // error is merged into standard output at the end, so refusal messages, and a Python
        // traceback if there is one, also land in `out`.
        std::string cmd = "PINSTRING_PLAYER=" PINSTRING_BINARY_DIR "/pinstring python3 " +
                          (fs::path(PINSTRING_SOURCE_DIR) / "tools/rope_level.py").string() +
                          " --levels " + (dir_ / "levels").string() + " --root " + (dir_ / "root").string() + " " + args +
                          " 2>&1";
        return test_support::RunCommand(cmd, out);
    }
    // Turns a path as the tool names it, such as content/scenes.json, into its place under this
    // test's root.
    fs::path Out(const std::string& rel) const { return dir_ / "root" / rel; }

    fs::path dir_;
};

TEST_F(LevelToolTest, WritesEveryLevelTheCatalogAndTheBuildListInPlayOrder) {
    std::string out;
    // Fatal on failure, since everything below reads files this run has to have written.
    ASSERT_EQ(Tool("", out), 0) << out;
    for (const char* name : {"triangle", "house"}) {
        std::string n = name;
        EXPECT_TRUE(fs::exists(Out("content/scenes/levels/" + n + ".json"))) << n;
        EXPECT_TRUE(fs::exists(Out("content/art/levels/" + n + ".svg"))) << n;
        // The last occurrence is searched for, and the two checks then work together: the line has
        // to be present, and nothing may follow it.
        std::string solution = ReadFile(Out("content/scenes/levels/" + n + ".solution"));
        // A broken solution must fail its run: it ends by expecting the win line.
        EXPECT_NE(solution.rfind("expect-log LevelComplete-----------\n"), std::string::npos) << n;
        // 36 is the length of the searched line: 11 characters for "expect-log " with its space,
        // 13 for the word, 11 dashes and the newline. Position plus length equals the file size
        // only when that line ends the file.
        EXPECT_EQ(solution.rfind("expect-log LevelComplete-----------\n") + 36, solution.size()) << n;
    }
    engine::Json build, catalog, house;
    std::string error;
    ASSERT_TRUE(engine::ParseJson(ReadFile(Out("content/scenes.json")), build, error)) << error;
    EXPECT_EQ(build["boot"], "title");
    // Three scenes are the main scene plus one for each of the two levels. Triangle comes before
    // house here although the catalog source lists house first, because its group needs 0 levels
    // and the other needs 5.
    ASSERT_EQ(build["scenes"].size(), 3u);
    EXPECT_EQ(build["scenes"][0], "scenes/main.json");
    EXPECT_EQ(build["scenes"][1], "scenes/levels/triangle.json");
    EXPECT_EQ(build["scenes"][2], "scenes/levels/house.json");

    // The catalog keeps the authoring order; the game sorts it.
    ASSERT_TRUE(engine::ParseJson(ReadFile(Out("content/catalogs/levels.json")), catalog, error)) << error;
    ASSERT_EQ(catalog["AllGroups"].size(), 2u);
    EXPECT_EQ(catalog["AllGroups"][0]["requiredLevels"], 5);
    // First group, first level is house, following the authoring order. Its source entry is an
    // object that sets only isVIP, so requiresAd being false shows the value written when the
    // source says nothing.
    auto& level = catalog["AllGroups"][0]["AllLevels"][0];
    EXPECT_EQ(level["scene"], "scenes/levels/house");
    EXPECT_EQ(level["illustration"], "art/levels/house.svg");
    EXPECT_EQ(level["isVIP"], true);
    EXPECT_EQ(level["requiresAd"], false);

    // A pair shares one budget, set on both ropes.
    ASSERT_TRUE(engine::ParseJson(ReadFile(Out("content/scenes/levels/house.json")), house, error)) << error;
    std::vector<engine::Json> ropes;
    // Ropes may sit at any depth of the scene, so the search recurses through children. It is a
    // std::function because a lambda held by `auto` could not name itself. An object is recorded
    // before its children are entered, so `ropes` keeps the order of the scene file: index 0 is
    // RopeA, index 1 RopeB.
    std::function<void(const engine::Json&)> walk = [&](const engine::Json& o) {
        if (o.contains("components") && o["components"].is_object() && o["components"].contains("PullRope"))
            ropes.push_back(o["components"]["PullRope"]);
        if (o.contains("children"))
            for (auto& c : o["children"]) walk(c);
    };
    for (auto& o : house["objects"]) walk(o);
    ASSERT_EQ(ropes.size(), 2u);
    // Equal lengths alone would not prove a pair, so the next two checks also follow the partner
    // paths in both directions.
    EXPECT_EQ(ropes[0]["m_ropeLength"], ropes[1]["m_ropeLength"]);
    EXPECT_EQ(ropes[0]["m_pullRope"], "Level/Ropes/RopeB");
    EXPECT_EQ(ropes[1]["m_pullRope"], "Level/Ropes/RopeA");

    // A check straight after writing has to pass, otherwise the failures the next test looks for
    // would mean nothing.
    EXPECT_EQ(Tool("--check", out), 0) << out;
}

TEST_F(LevelToolTest, CheckFailsOnStaleOrStrayFiles) {
    std::string out;
    ASSERT_EQ(Tool("", out), 0) << out;
    // `spoil` damages the written tree in one way, and `named` is the path the check has to print
    // for it. The four cases cover a changed scene, a changed build list, a deleted file and a
    // file no level accounts for.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* named;
    } cases[] = {
        {"edited scene", [&] { WriteFile(Out("content/scenes/levels/house.json"), "{}\n"); }, "content/scenes/levels/house.json"},
        {"edited build list", [&] { WriteFile(Out("content/scenes.json"), "{}\n"); }, "content/scenes.json"},
        {"missing picture", [&] { fs::remove(Out("content/art/levels/triangle.svg")); }, "content/art/levels/triangle.svg"},
        {"stray level", [&] { WriteFile(Out("content/scenes/levels/old.json"), "{}\n"); }, "content/scenes/levels/old.json"},
    };
    // The cases share one tree, so each has to leave it repaired for the next. That is why the
    // repairing run is a fatal assertion while the other checks let the loop go on.
    for (auto& c : cases) {
        c.spoil();
        EXPECT_NE(Tool("--check", out), 0) << c.what;
        EXPECT_NE(out.find(c.named), std::string::npos) << c.what << ": " << out;
        ASSERT_EQ(Tool("", out), 0) << out;  // writing repairs it (and removes strays)
        EXPECT_EQ(Tool("--check", out), 0) << c.what << ": " << out;
    }
}

TEST_F(LevelToolTest, RefusesFaultySources) {
    std::string many = R"({"groups": [{"requiredLevels": 0, "levels": [)";
    // Builds the names l0 to l32, which is 33 entries, one over the limit. The separator is empty
    // for the first and a comma for the rest. None of these names has a source file, yet the
    // message about the limit still has to appear.
    for (int i = 0; i < 33; ++i) many += std::string(i ? ", " : "") + "\"l" + std::to_string(i) + "\"";
    many += "]}]}";
    // Each case replaces one good source and expects `message` somewhere in the output. In the
    // straight pass the rope goes from (-2, 0) over (0, 0.1) to (2, 0), bending by only about 6
    // degrees. The distractor at (0, -1.6) lies exactly on the line from B to C. "blue" and
    // "#3d8be5" count as one colour, reported in capitals. The repeated shape comes from writing
    // the house source into triangle.json while house.json stays.
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"unknown pin", "levels/triangle.json",
         R"({"pins": {"A": [0, 2], "B": [-2, -1.6]}, "ropes": [{"anchor": "A", "run": ["B", "Q"], "dock": "A"}]})", "unknown pin 'Q'"},
        {"straight pass", "levels/triangle.json",
         R"({"pins": {"A": [-2, 0], "B": [0, 0.1], "C": [2, 0], "D": [0, 2]}, "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "D"}]})",
         "almost straight"},
        {"distractor on the outline", "levels/triangle.json",
         R"({"pins": {"A": [0, 2.0], "B": [-2.0, -1.6], "C": [2.0, -1.6]}, "distractors": {"X": [0, -1.6]},
             "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "A"}]})",
         "distractor 'X'"},
        {"two docks on one pin", "levels/house.json",
         R"({"pins": {"R": [0, 2.4], "EL": [-2.0, 0.6], "BL": [-2.0, -2.2], "BR": [2.0, -2.2]},
             "ropes": [{"anchor": "R", "run": ["EL"], "dock": "BL"}, {"anchor": "BR", "run": ["EL"], "dock": "BL"}]})",
         "two docks"},
        {"two unpaired ropes of one colour", "levels/house.json",
         R"({"pins": {"R": [0, 2.4], "EL": [-2.0, 0.6], "BL": [-2.0, -2.2], "BR": [2.0, -2.2], "ER": [2.0, 0.6]},
             "ropes": [{"anchor": "R", "run": ["EL", "BL"], "dock": "BR", "color": "blue"},
                       {"anchor": "BR", "run": ["ER"], "dock": "R", "color": "#3d8be5"}]})",
         "share the colour #3D8BE5"},
        {"unknown colour", "levels/triangle.json",
         R"({"pins": {"A": [0, 2.0], "B": [-2.0, -1.6], "C": [2.0, -1.6]},
             "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "A", "color": "mauve"}]})",
         "colour 'mauve'"},
        {"broken JSON", "levels/house.json", "{\"pins\": ", "not valid JSON"},
        {"two levels of one shape", "levels/triangle.json", kHouse, "the same shape as level 'triangle'"},
        {"level without source", "levels/catalog.json", R"({"groups": [{"requiredLevels": 0, "levels": ["triangle", "house", "boat"]}]})",
         "boat"},
        {"source without level", "levels/catalog.json", R"({"groups": [{"requiredLevels": 0, "levels": ["triangle"]}]})", "house.json"},
        {"33 levels in a group", "levels/catalog.json", many, "at most 32"},
    };
    for (auto& c : cases) {
        // Puts back good sources and an empty root, so a case sees its own fault only and not the
        // file replaced by the case before.
        SetUp();
        WriteFile(dir_ / c.file, c.text);
        std::string out;
        EXPECT_NE(Tool("", out), 0) << c.what;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        // An uncaught Python exception also exits with a nonzero status, so the status alone
        // cannot tell a deliberate refusal from a crash.
        EXPECT_EQ(out.find("Traceback"), std::string::npos) << c.what << ": " << out;
        // The root was empty when the case began, so a build list found here could only come from
        // this run.
        EXPECT_FALSE(fs::exists(Out("content/scenes.json"))) << c.what << ": nothing is written from a faulty source";
    }
}

// From level 4 on a hint marks required pins 1 .. n/2 - 1 of each rope: some rope must wrap three
// pins or the bought hint shows nothing.
TEST_F(LevelToolTest, LevelsThatOfferHintsGiveTheHintPinsToMark) {
    // The apexes are at 1.7 and 1.9, against 2.0 in the fixture's triangle. The heights have to
    // differ, because two levels of the same shape are refused and that message would get in the
    // way of the one tested here.
    for (int i = 1; i <= 2; ++i) {
        double h = 1.5 + 0.2 * i;  // triangles of other shapes
        WriteFile(dir_ / ("levels/t" + std::to_string(i) + ".json"),
                  R"({"pins": {"A": [0, )" + std::to_string(h) +
                      R"(], "B": [-2.0, -1.6], "C": [2.0, -1.6]}, "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "A"}]})");
    }
    // Two extra triangles push house to fourth place. Its ropes run round two pins and one pin, so
    // neither reaches three. In the fixture's own catalog house is second, and the same source is
    // accepted there.
    WriteFile(dir_ / "levels/catalog.json",
              R"({"groups": [{"requiredLevels": 0, "levels": ["triangle", "t1", "t2", "house"]}]})");
    std::string out;
    EXPECT_NE(Tool("", out), 0);
    EXPECT_NE(out.find("house.json: level 4 offers hints, but no rope wraps three pins"), std::string::npos) << out;
    // One rope round the whole house wraps four.
    WriteFile(dir_ / "levels/house.json", R"({"pins": {"R": [0, 2.4], "EL": [-2.0, 0.6], "BL": [-2.0, -2.2],
        "BR": [2.0, -2.2], "ER": [2.0, 0.6]}, "ropes": [{"anchor": "R", "run": ["EL", "BL", "BR", "ER"], "dock": "R"}]})");
    // The catalog is unchanged and house is still level 4, so the longer rope is what turns the
    // refusal into success.
    EXPECT_EQ(Tool("", out), 0) << out;
}

}  // namespace
