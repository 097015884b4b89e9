// The board builder: every shipped level's scene, solution and picture are what it writes from the
// level's source, and the number forms the written files rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/json.h"
#include "puzzle/board_builder.h"
#include "puzzle/board_source.h"
#include "puzzle/content_json.h"
#include "puzzle/sandbox_board.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;
using puzzle::BoardBuilder;
using puzzle::BoardSource;
using puzzle::ContentJson;

// The build has to define this macro. Joining each path to it makes the tests read the content and
// level sources from the source tree.
const fs::path kSource = PINSTRING_SOURCE_DIR;

// The cases sit where the form changes: 1e15 is written out in full while 1e16 takes an exponent,
// and 0.0001 stays plain while 1e-05 does not. Whole doubles keep their ".0", exponents have at
// least two digits, and negative zero keeps its sign.
TEST(ContentJson, NumbersReadAsTheWrittenFilesHaveThem) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},        {-0.0, "-0.0"},   {12.0, "12.0"},      {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},  {1e-05, "1e-05"}, {-2.5e-7, "-2.5e-07"}, {1e16, "1e+16"},
        {123456.789, "123456.789"}, {1e15, "1000000000000000.0"},
    };
    for (auto& c : cases) EXPECT_EQ(ContentJson::Number(c.v), c.text) << c.text;
}

TEST(ContentJson, RoundsOnTheExactBinaryValue) {
    // 2.675 is stored a little below itself; 0.125 is exact and ties to even.
    EXPECT_EQ(ContentJson::Number(ContentJson::Round(2.675, 2)), "2.67");
    // 0.125 lies exactly halfway between 0.12 and 0.13, so the even last digit wins; rounding
    // halves up would give 0.13.
    EXPECT_EQ(ContentJson::Number(ContentJson::Round(0.125, 2)), "0.12");
    // The value rounds to zero at four places but keeps its sign, so the text is "-0.0" and not
    // "0.0".
    EXPECT_EQ(ContentJson::Number(ContentJson::Round(-0.00001, 4)), "-0.0");
}

TEST(ContentJson, LayoutKeepsPlainArraysOnOneLine) {
    engine::Json j = engine::Json::parse(R"({"a": [1, 2.0, "é"], "b": {}, "c": [{"d": true}]})");
    // An array of scalars stays on one line, but one holding an object is broken up with two
    // spaces per level. The integer 1 and the double 2.0 stay distinct, and é is escaped to keep
    // the output ASCII. There is no final newline.
    EXPECT_EQ(ContentJson::Dump(j), "{\n  \"a\": [1, 2.0, \"\\u00e9\"],\n  \"b\": {},\n  \"c\": [\n    {\n      \"d\": true\n    }\n  ]\n}");
}

// Every level of the catalog, numbered as the game numbers them.
TEST(BoardBuilder, WritesEveryShippedLevelAsItIsInContent) {
    engine::Json build = engine::Json::parse(test_support::ReadFile(kSource / "content/scenes.json"));
    const auto& scenes = build["scenes"];
    // The loop skips entry 0, so a catalog of one entry would pass without testing a level.
    ASSERT_GT(scenes.size(), 1u);
    for (size_t number = 1; number < scenes.size(); ++number) {
        // The bare file name, without folder or extension, is shared by a level's source, scene,
        // solution and picture.
        std::string name = fs::path(scenes[number].get<std::string>()).stem().string();
        SCOPED_TRACE(name);
        BoardSource src;
        std::string error;
        // A level that fails to load ends the whole test, while a text mismatch below is recorded
        // and the remaining levels still run.
        ASSERT_TRUE(BoardSource::Load((kSource / "tools/levels" / (name + ".json")).string(), name, src, error)) << error;
        BoardBuilder b;
        ASSERT_TRUE(b.Prepare(src, static_cast<int>(number), true, error)) << error;
        // Whole texts are compared, so a change in spacing, key order or number form fails as
        // surely as a moved pin. A deliberate change to the builder's output means rewriting the
        // content files too.
        EXPECT_EQ(b.SceneText(), test_support::ReadFile(kSource / "content/scenes/levels" / (name + ".json")));
        EXPECT_EQ(b.Solution(), test_support::ReadFile(kSource / "content/scenes/levels" / (name + ".solution")));
        EXPECT_EQ(b.Picture(), test_support::ReadFile(kSource / "content/art/levels" / (name + ".svg")));

        // The source as written back (the generator's board files) builds the same level.
        BoardSource again;
        ASSERT_TRUE(BoardSource::Parse(name, src.ToJson(), src.where, again, error)) << error;
        BoardBuilder b2;
        ASSERT_TRUE(b2.Prepare(again, static_cast<int>(number), true, error)) << error;
        EXPECT_EQ(b2.SceneText(), b.SceneText());
        EXPECT_EQ(b2.Solution(), b.Solution());
    }
}

TEST(BoardBuilder, WritesTheSandboxAsItIsInContent) {
    engine::Json src = engine::Json::parse(test_support::ReadFile(kSource / "tools/levels/sandbox.json"));
    puzzle::SandboxBoard board;
    std::string error;
    ASSERT_TRUE(board.Parse(src, error)) << error;
    // Dump ends without a newline and the file has one, so it is added here. The solution below is
    // compared as returned.
    EXPECT_EQ(ContentJson::Dump(board.Scene(true)) + "\n", test_support::ReadFile(kSource / "content/scenes/sandbox.json"));
    EXPECT_EQ(ContentJson::Dump(board.Scene(false)) + "\n", test_support::ReadFile(kSource / "content/scenes/sandbox_noroot.json"));
    EXPECT_EQ(board.Solution(), test_support::ReadFile(kSource / "content/scenes/sandbox.solution"));
}

TEST(BoardBuilder, HiddenTrackKeepsTheStripsButDrawsNone) {
    const char* text = R"({"title": "T", "hideTrack": true, "pins": {"A": [0, 2.0], "B": [-2.0, -1.6], "C": [2.0, -1.6]},
        "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "A", "color": "red"}]})";
    BoardSource src;
    std::string error;
    ASSERT_TRUE(BoardSource::Parse("t", engine::Json::parse(text), "t.json", src, error)) << error;
    BoardBuilder b;
    ASSERT_TRUE(b.Prepare(src, 0, false, error)) << error;
    engine::Json scene = b.Scene();
    const engine::Json& backing = scene["objects"][2]["children"][0]["children"][1];
    // The path above goes by position, so this stops the test if a change in the scene's order
    // makes it land on another node.
    ASSERT_EQ(backing["name"], "Backing");
    // The rope runs A to B, B to C and back to A, which makes three strips. The count also keeps
    // the loop below from passing on an empty list.
    ASSERT_EQ(backing["children"].size(), 3u);
    for (auto& strip : backing["children"]) EXPECT_EQ(strip["components"][1]["color"][3].get<double>(), 0.0);
}

// Parse accepts these details and Prepare is what rejects them, so callers must check the result
// of both.
TEST(BoardBuilder, RefusesAPictureDetailItCannotDraw) {
    struct Case {
        const char* detail;
        const char* message;
    } cases[] = {
        {R"({"fill": "red"})", "needs poly, line, circle or rect"},
        {R"({"circle": [0, "x", 1]})", "not numbers"},
        {R"({"poly": [[0, 1], [2]]})", "not numbers"},
        {R"({"rect": [0, 0, 1, 1], "width": "wide"})", "not numbers"},
    };
    for (auto& c : cases) {
        // The pins and rope are those of the hidden track test, which prepares without error, so a
        // refusal here comes from the spliced detail.
        std::string text = std::string(R"({"pins": {"A": [0, 2.0], "B": [-2.0, -1.6], "C": [2.0, -1.6]},
            "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "A"}], "picture": {"details": [)") + c.detail + "]}}";
        BoardSource src;
        std::string error;
        ASSERT_TRUE(BoardSource::Parse("t", engine::Json::parse(text), "t.json", src, error)) << error;
        BoardBuilder b;
        EXPECT_FALSE(b.Prepare(src, 0, false, error)) << c.detail;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
