// The solver: it finds the stored solution of every shipped level and confirms it by playing with
// the real rope code; it refuses boards made unsolvable on purpose; its score rises with what a
// board asks of a player.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/json.h"
#include "puzzle/board_builder.h"
#include "puzzle/board_solver.h"
#include "puzzle/board_source.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;
using puzzle::BoardSolver;
using puzzle::SolveReport;

const fs::path kSource = PINSTRING_SOURCE_DIR;

// Reads and parses the file anew on each call, so a test may spoil the scene it gets without
// touching another case's.
Json Scene(const std::string& level) {
    return Json::parse(test_support::ReadFile(kSource / "content/scenes/levels" / (level + ".json")));
}

// A failed load is recorded but does not stop the test: the source still comes back, and the
// caller has to check it before indexing into it.
puzzle::BoardSource Source(const std::string& level) {
    puzzle::BoardSource src;
    std::string error;
    EXPECT_TRUE(puzzle::BoardSource::Load((kSource / "tools/levels" / (level + ".json")).string(), level, src, error)) << error;
    return src;
}

// Compares pin for pin in order, so the same pins walked backwards, or with one more between them,
// are a different run. The size check comes first because the loop indexes both lists by the same
// i.
bool SameRun(const SolveReport::Route& route, const std::vector<std::string>& run) {
    if (route.steps.size() != run.size()) return false;
    for (size_t i = 0; i < run.size(); ++i)
        if (route.steps[i].pin != run[i]) return false;
    return true;
}

// For tests that need only the solver's own verdict: with the play step off, they check solvable
// and the measurements and leave confirmed alone.
BoardSolver::Options NoPlay() {
    BoardSolver::Options o;
    o.confirmByPlay = false;
    return o;
}

// Visits every object node of a scene.
void Walk(Json& node, const std::function<void(Json&)>& visit) {
    // Parent first, then its children, depth first; a node without children ends the descent.
    visit(node);
    if (node.contains("children"))
        for (auto& c : node["children"]) Walk(c, visit);
}
// The result points into the scene passed in, so edits through it change that scene, and it must
// not outlive it. The walk does not stop at a match: of two nodes with one name, the later wins.
// With no match it is null, and the callers here dereference it at once, so they must ask for
// names the level has.
Json* Named(Json& scene, const std::string& name) {
    Json* found = nullptr;
    for (auto& o : scene["objects"])
        Walk(o, [&](Json& n) {
            if (n.value("name", "") == name) found = &n;
        });
    return found;
}

TEST(BoardSolver, FindsTheStoredSolutionOfEveryShippedLevelAndPlaysItToAWin) {
    Json build = Json::parse(test_support::ReadFile(kSource / "content/scenes.json"));
    // Entry 0 is passed over. From 1 on, each entry's file stem has to name a scene, a .solution
    // and a source under tools/levels: "x/house.json" gives "house" for all three.
    for (size_t number = 1; number < build["scenes"].size(); ++number) {
        std::string name = fs::path(build["scenes"][number].get<std::string>()).stem().string();
        SCOPED_TRACE(name);
        BoardSolver::Options options;
        options.storedSolution = test_support::ReadFile(kSource / "content/scenes/levels" / (name + ".solution"));
        SolveReport rep = BoardSolver::Solve(Scene(name), options);
        // An ASSERT leaves the whole test, so a level that gives an error here also keeps the
        // later levels from being tried.
        ASSERT_TRUE(rep.error.empty()) << rep.error;
        EXPECT_TRUE(rep.solvable);
        EXPECT_TRUE(rep.confirmed);
        EXPECT_GE(rep.winningChoices, 1);
        puzzle::BoardSource src = Source(name);
        // The loop below uses one index for both lists, so the report must hold one entry per
        // rope, in the source's order.
        ASSERT_EQ(rep.winning.size(), src.ropes.size());
        for (size_t i = 0; i < src.ropes.size(); ++i) {
            bool found = false;
            // A rope may have several winning routes; it is enough that the source's run is among
            // them.
            for (auto& route : rep.winning[i]) found = found || SameRun(route, src.ropes[i].run);
            EXPECT_TRUE(found) << src.ropes[i].name << " does not win by its own run";
        }
    }
}

// The docks on two ropes' anchors change owners (the rope each names and its colour).
void SwapDocks(Json& s, const char* ropeA, const char* ropeB) {
    // "Anchor/Pin/Dock" is a single key, not a path to descend. Both references lie inside the
    // scene, so swapping them exchanges the component blocks there while the docks stay where they
    // are.
    Json& a = (*Named(s, ropeA))["overrides"]["Anchor/Pin/Dock"]["components"];
    Json& b = (*Named(s, ropeB))["overrides"]["Anchor/Pin/Dock"]["components"];
    std::swap(a, b);
}

TEST(BoardSolver, RefusesBoardsMadeUnsolvable) {
    struct Case {
        const char* what;
        const char* level;
        std::function<void(Json&)> spoil;
    } cases[] = {
        {"a budget cut short", "house",
         [](Json& s) {
             // A little less than the docked rope's taut length round its run.
             double need = BoardSolver::Solve(s, NoPlay()).routes[0].length;
             (*Named(s, "RopeA"))["components"]["PullRope"]["m_ropeLength"] = need * 0.97;
         }},
        {"a run pin moved off the outline", "house",
         [](Json& s) { (*Named(s, "EL"))["transform"]["position"] = Json::array({-1.0, 0.2, 0}); }},
        {"a run pin moved off the outline", "gem", [](Json& s) {
             // Halving x and y draws the pin halfway to the origin, for example from (2, -1) to
             // (1, -0.5); z is kept.
             Json& pos = (*Named(s, "C"))["transform"]["position"];
             pos[0] = pos[0].get<double>() * 0.5;
             pos[1] = pos[1].get<double>() * 0.5;
         }},
        {"two docks swapped", "house", [](Json& s) { SwapDocks(s, "RopeA", "RopeB"); }},
        {"two docks swapped", "penguin", [](Json& s) { SwapDocks(s, "RopeA", "RopeB"); }},
    };
    BoardSolver::Options noPlay = NoPlay();
    for (auto& c : cases) {
        Json scene = Scene(c.level);
        // The untouched level must be solvable first; otherwise the refusal below would prove
        // nothing about the spoiling.
        ASSERT_TRUE(BoardSolver::Solve(scene, noPlay).solvable) << c.level;
        c.spoil(scene);
        SolveReport rep = BoardSolver::Solve(scene, noPlay);
        // Unsolvable is a verdict, not an error: the board was read properly, so the error stays
        // empty while solvable is false.
        EXPECT_TRUE(rep.error.empty()) << rep.error;
        EXPECT_FALSE(rep.solvable) << c.what << " on " << c.level;
        EXPECT_EQ(rep.winningChoices, 0) << c.what << " on " << c.level;
    }
}

// A square of one rope; variants add what makes a board harder to think through.
SolveReport Measure(const char* extra, const char* slack = "1.5") {
    // The extra text lands after the ropes array inside the outer braces, so it must be empty or
    // begin with a comma. The slack goes in as a bare JSON number. The sides are 3 long, so the
    // run from A round to the dock at A is 12 between pin centres.
    std::string text = std::string(R"({"title": "Square", "pins": {"A": [-1.5, 1.5], "B": [-1.5, -1.5], "C": [1.5, -1.5], "D": [1.5, 1.5]},
        "ropes": [{"anchor": "A", "run": ["B", "C", "D"], "dock": "A", "color": "red", "slack": )") + slack + "}]" + extra + "}";
    puzzle::BoardSource src;
    std::string error;
    EXPECT_TRUE(puzzle::BoardSource::Parse("square", Json::parse(text), "square.json", src, error)) << error;
    puzzle::BoardBuilder b;
    // Prepare has to succeed before Scene is asked for the board.
    EXPECT_TRUE(b.Prepare(src, 0, false, error)) << error;
    BoardSolver::Options noPlay;
    noPlay.confirmByPlay = false;
    return BoardSolver::Solve(b.Scene(), noPlay);
}

// Each variant changes one thing against the plain square, so a higher score can come only from
// that. The checks compare scores rather than fix their values, which leaves room to retune the
// weights.
TEST(BoardSolver, ScoreRisesWithDecoysOnPlausibleRoutesAHiddenTrackAndATightBudget) {
    SolveReport plain = Measure("");
    ASSERT_TRUE(plain.solvable);
    EXPECT_EQ(plain.decoys, 0);
    EXPECT_FALSE(plain.hiddenTrack);

    // Just outside the left side: a rope swung wide round B catches it.
    SolveReport decoy = Measure(R"(, "distractors": {"X": [-2.2, 0.0]})");
    // X stands 0.7 outside the side at x = -1.5, level with its middle. It must count as a decoy
    // without costing the board its solution.
    ASSERT_TRUE(decoy.solvable);
    EXPECT_EQ(decoy.decoys, 1);
    EXPECT_GT(decoy.difficulty, plain.difficulty);

    SolveReport hidden = Measure(R"(, "hideTrack": true)");
    ASSERT_TRUE(hidden.solvable);
    EXPECT_TRUE(hidden.hiddenTrack);
    EXPECT_GT(hidden.difficulty, plain.difficulty);

    // Less slack than the default 1.5 must read as more tightness, and raise the difficulty with
    // it.
    SolveReport tight = Measure("", "1.2");
    ASSERT_TRUE(tight.solvable);
    EXPECT_GT(tight.tightness, plain.tightness);
    EXPECT_GT(tight.difficulty, plain.difficulty);
}

// Covers a scene without a Level object, a collider whose center is a number, and an objects entry
// that is no list.
TEST(BoardSolver, NamesWhatItCannotRead) {
    struct Case {
        const char* scene;
        const char* named;
    } cases[] = {
        {R"({"objects": [{"name": "Main Camera"}]})", "Level"},
        {R"({"objects": [{"name": "Level", "children": [{"name": "Board", "children": [{"name": "Pins",
            "components": [{"type": "BoxCollider", "center": 3}]}]}, {"name": "Ropes"}]}]})", "malformed"},
        {R"({"objects": 7})", "Level"},
    };
    for (auto& c : cases) {
        // Bad input has to come back in the report; an exception escaping from here would fail the
        // test.
        SolveReport rep = BoardSolver::Solve(Json::parse(c.scene));
        EXPECT_FALSE(rep.solvable) << c.scene;
        // Only the named word is required, so the rest of the message may be reworded; an empty
        // error fails.
        EXPECT_NE(rep.error.find(c.named), std::string::npos) << rep.error;
    }
}

}  // namespace
