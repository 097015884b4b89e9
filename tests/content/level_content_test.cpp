// The game's levels as content: the catalog, the build list and the scene files agree; every level
// loads cleanly on its own, its stored solution wins it in the headless player, so does a trace of
// its outline, dragging each handle straight from its anchor to its dock does not, its rope
// budgets fit what the solution needs, and every pin, dock, anchor and solution waypoint lies on
// the board a phone shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/json.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "flow/level_data.h"
#include "tests/support/read_file.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = PINSTRING_SOURCE_DIR;
const char* kWinLine = "LevelComplete-----------";

using test_support::ReadFile;

engine::Json ReadJson(const fs::path& p) {
    engine::Json j;
    std::string error;
    engine::ParseJson(ReadFile(p), j, error);
    return j;
}

// The level names in play order, as the catalog lists them (read when the tests are listed).
std::vector<std::string> CatalogLevels() {
    std::vector<std::string> names;
    engine::Json cat = ReadJson(kSource / "content/catalogs/levels.json");
    if (!cat.is_object() || !cat.contains("AllGroups")) return names;
    std::vector<engine::Json> groups(cat["AllGroups"].begin(), cat["AllGroups"].end());
    std::stable_sort(groups.begin(), groups.end(), [](const engine::Json& a, const engine::Json& b) {
        return a.value("requiredLevels", 0) < b.value("requiredLevels", 0);
    });
    for (auto& g : groups)
        for (auto& l : g["AllLevels"]) {
            std::string scene = l.value("scene", std::string());
            names.push_back(scene.substr(scene.rfind('/') + 1));
        }
    return names;
}

struct Vec {
    double x = 0, y = 0;
};

// One rope's part of a solution: where it is pressed, where the finger goes, where it is let go.
struct Drag {
    Vec press;
    std::vector<Vec> moves;
};

std::vector<Drag> ParseSolution(const std::string& text) {
    std::vector<Drag> drags;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string cmd;
        words >> cmd;
        Vec v;
        if (cmd == "press" && (words >> v.x >> v.y)) drags.push_back({v, {}});
        else if (cmd == "move" && !drags.empty() && (words >> v.x >> v.y)) drags.back().moves.push_back(v);
    }
    return drags;
}

// A straight drag from each rope's press point to where the solution lets it go, no pin wrapped
// on purpose: what a player who ignores the picture would try first.
std::string NaiveScript(const std::vector<Drag>& drags) {
    std::ostringstream s;
    for (auto& d : drags) {
        if (d.moves.empty()) continue;
        Vec end = d.moves.back();
        // The solution's first move puts the finger half a unit below the handle's target.
        Vec start{d.press.x, d.press.y - 0.5};
        s << "press " << d.press.x << " " << d.press.y << "\n";
        const int steps = 60;
        for (int i = 1; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            s << "move " << start.x + (end.x - start.x) * t << " " << start.y + (end.y - start.y) * t << "\n";
        }
        s << "frames 20\nrelease\nframes 20\n";
    }
    s << "frames 30\nexpect-no-log " << kWinLine << "\n";
    return s.str();
}

struct PlayerRun {
    int exitCode = -1;
    std::string output;
    engine::Json start;  // dump after the first frame
    engine::Json end;    // dump after the script
};

// Plays `script` on the level scene alone. A small off-screen target keeps the runs quick; the
// world, the ropes and the win check do not depend on the window's size.
PlayerRun Play(const std::string& level, const std::string& tag, const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("pinstring_level_" + level + "_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "play.script";
    std::ofstream(file) << "frames 1\ndump " << (dir / "start.json").string() << "\n"
                        << script << "frames 5\ndump " << (dir / "end.json").string() << "\nquit\n";
    std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --scene levels/" + level +
                      " --data-dir " + (dir / "data").string() + " --window 45x80 --script " + file.string() + " > " +
                      (dir / "out.txt").string() + " 2>&1";
    PlayerRun run;
    run.exitCode = std::system(cmd.c_str());
    run.output = ReadFile(dir / "out.txt");
    run.start = ReadJson(dir / "start.json");
    run.end = ReadJson(dir / "end.json");
    fs::remove_all(dir);
    return run;
}

void Walk(const engine::Json& o, const std::function<void(const engine::Json&)>& f) {
    f(o);
    if (o.contains("children"))
        for (auto& c : o["children"]) Walk(c, f);
}

// Every dumped object by path.
std::map<std::string, engine::Json> Objects(const engine::Json& dump) {
    std::map<std::string, engine::Json> out;
    if (!dump.is_object() || !dump.contains("scenes")) return out;
    for (auto& scene : dump["scenes"])
        for (auto& root : scene["objects"]) Walk(root, [&](const engine::Json& o) { out[o.value("path", "")] = o; });
    return out;
}

engine::Json Component(const engine::Json& object, const std::string& type) {
    if (object.contains("components"))
        for (auto& c : object["components"])
            if (c.value("type", "") == type) return c;
    return {};
}

Vec Position(const engine::Json& object) {
    auto& p = object["position"];
    return {p[0].get<double>(), p[1].get<double>()};
}

double RopeLength(const engine::Json& rope) {
    double total = 0;
    auto& pts = rope["ConnectedPoints"];
    for (size_t i = 1; i < pts.size(); ++i)
        total += std::hypot(pts[i][0].get<double>() - pts[i - 1][0].get<double>(),
                            pts[i][1].get<double>() - pts[i - 1][1].get<double>());
    return total;
}

bool Playable() { return fs::exists(std::string(PINSTRING_BINARY_DIR) + "/pinstring"); }

// --- the catalog, the build list and the files ------------------------------------------------

// Runs a content tool's staleness check with the built player; its status, output in `out`.
int CheckWithTool(const char* tool, std::string& out) {
    return test_support::RunCommand("PINSTRING_PLAYER=" PINSTRING_BINARY_DIR "/pinstring python3 " +
                                        (kSource / "tools" / tool).string() + " --check 2>&1",
                                    out);
}

TEST(LevelCatalog, GeneratedFilesAreWhatTheSourcesGive) {
    std::string out;
    EXPECT_EQ(CheckWithTool("rope_level.py", out), 0) << out;
}

// docs/difficulty.md and its plot are what the solver measures of the shipped levels, and every
// level is solved and confirmed in play.
TEST(LevelCatalog, DifficultyTableIsWhatTheSolverMeasures) {
    std::string out;
    EXPECT_EQ(CheckWithTool("difficulty_table.py", out), 0) << out;
}

TEST(LevelCatalog, CatalogBuildListAndScenesAgree) {
    LevelData::ClearCache();
    std::shared_ptr<LevelData> data = LevelData::Load("catalogs/levels.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Validate(), "");
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    EXPECT_EQ(engine::SceneManager::bootScene(), "title");
    EXPECT_EQ(engine::SceneManager::ScenePathByBuildIndex(0), "scenes/main.json");

    auto levels = data->NumberedLevels();
    ASSERT_GE(levels.size(), 1u);
    EXPECT_EQ(engine::SceneManager::sceneCountInBuildSettings(), static_cast<int>(levels.size()) + 1);
    std::set<std::string> listed;
    for (auto& l : levels) {
        std::string scene = l.level->scene.SceneName();
        EXPECT_EQ(engine::SceneManager::ScenePathByBuildIndex(l.levelNumber), scene + ".json") << "level " << l.levelNumber;
        EXPECT_TRUE(fs::exists(kSource / "content" / (scene + ".json"))) << scene;
        EXPECT_TRUE(fs::exists(kSource / "content" / (scene + ".solution"))) << scene;
        EXPECT_TRUE(l.level->illustration.valid()) << scene << ": its picture did not load";
        EXPECT_TRUE(listed.insert(scene).second) << scene << " is listed twice";
    }
    // Every level scene on disk is one the catalog plays.
    for (auto& e : fs::directory_iterator(kSource / "content/scenes/levels"))
        if (e.path().extension() == ".json") {
            EXPECT_TRUE(listed.count("scenes/levels/" + e.path().stem().string())) << e.path() << " is in no group";
        }
    // The numbering the tests below walk is the game's.
    std::vector<std::string> names = CatalogLevels();
    ASSERT_EQ(names.size(), levels.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ("scenes/levels/" + names[i], levels[i].level->scene.SceneName());
}

// --- every level ------------------------------------------------------------------------------

class LevelTest : public ::testing::TestWithParam<std::string> {
protected:
    std::string Solution() const { return ReadFile(kSource / "content/scenes/levels" / (GetParam() + ".solution")); }
};

// The log of a run holds no error and no warning (the SDK's absent analytics service is an
// information line: this build has no native SDK).
void ExpectCleanLog(const engine::Json& dump) {
    ASSERT_TRUE(dump.contains("log"));
    for (auto& line : dump["log"]) {
        std::string level = line.value("level", ""), text = line.value("text", "");
        EXPECT_NE(level, "error") << text;
        EXPECT_NE(level, "warning") << text;
    }
}

TEST_P(LevelTest, StoredSolutionWins) {
    if (!Playable()) GTEST_SKIP() << "player not built";
    std::string solution = Solution();
    // A solution that stops short must fail, not pass quietly.
    ASSERT_NE(solution.find(std::string("expect-log ") + kWinLine), std::string::npos);
    PlayerRun run = Play(GetParam(), "solution", solution);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectCleanLog(run.end);

    auto objects = Objects(run.end);
    int ropes = 0;
    for (auto& [path, o] : objects) {
        engine::Json rope = Component(o, "PullRope");
        if (!rope.is_object()) continue;
        ++ropes;
        EXPECT_TRUE(rope["IsDocked"].get<bool>()) << path;
        // The budget holds the docked rope (with its partner's, when paired) and at most 1.6 times it.
        double need = RopeLength(rope);
        if (rope["m_pullRope"].is_string()) need += RopeLength(Component(objects[rope["m_pullRope"].get<std::string>()], "PullRope"));
        double budget = rope["m_ropeLength"].get<double>();
        EXPECT_GE(budget, need) << path;
        EXPECT_LE(budget, 1.6 * need) << path << " needs " << need;
    }
    EXPECT_GE(ropes, 1);
}

TEST_P(LevelTest, StraightDragsToTheDocksDoNotWin) {
    if (!Playable()) GTEST_SKIP() << "player not built";
    std::vector<Drag> drags = ParseSolution(Solution());
    ASSERT_FALSE(drags.empty());
    PlayerRun run = Play(GetParam(), "naive", NaiveScript(drags));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Every rope did reach its dock: the win was refused, not the drop.
    for (auto& [path, o] : Objects(run.end)) {
        engine::Json rope = Component(o, "PullRope");
        if (rope.is_object()) {
            EXPECT_TRUE(rope["IsDocked"].get<bool>()) << path << " did not dock";
        }
    }
}

// --- a player's trace -------------------------------------------------------------------------
// A player who follows the picture drags each handle along the outline the board draws: from its
// anchor through its run of pins in order, then into its dock, without the wide swings of the
// stored solution. The trace crosses each run pin just outside its centre, on the outer side of
// the turn the outline makes there: within the pin itself, so the rope goes round the pin only
// because the handle cannot pass through it and slides round its rim.
constexpr double kTraceOut = 0.1;       // from the pin's centre; the pin's radius is 0.12
constexpr double kTraceStep = 0.035;    // the finger's travel per frame, as in the solutions
constexpr double kTargetAboveFinger = 0.5;

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec Unit(Vec v) {
    double l = std::hypot(v.x, v.y);
    return l > 1e-9 ? Vec{v.x / l, v.y / l} : Vec{0, 0};
}

struct TracedRope {
    std::string path;
    std::vector<Vec> chain;  // anchor, run pins in order, the pin that owns the rope's dock
    Vec dock;
};

// Each rope of the opened level, in the order of the level's ropes: its anchor, its run (its
// required pins after its own anchor pin) and the dock that names it.
std::vector<TracedRope> TracedRopes(const std::map<std::string, engine::Json>& objects) {
    std::vector<TracedRope> ropes;
    for (auto& [path, o] : objects) {
        engine::Json rope = Component(o, "PullRope");
        if (!rope.is_object()) continue;
        TracedRope t{path, {Position(o)}, {}};
        auto& required = rope["requiredPins"];
        for (size_t i = 1; i < required.size(); ++i) {
            auto at = objects.find(required[i].get<std::string>());
            if (at != objects.end()) t.chain.push_back(Position(at->second));
        }
        for (auto& [dockPath, d] : objects) {
            engine::Json mark = Component(d, "DockMark");
            if (!mark.is_object() || !mark["rope"].is_string() || mark["rope"].get<std::string>() != path) continue;
            t.dock = Position(d);
            auto pin = objects.find(dockPath.substr(0, dockPath.rfind('/')));
            if (pin != objects.end()) t.chain.push_back(Position(pin->second));
        }
        ropes.push_back(t);
    }
    return ropes;
}

// Where the handle is led: through each run pin, just outside it, then to the dock.
std::vector<Vec> TraceTargets(const TracedRope& r) {
    std::vector<Vec> targets{r.chain.front()};
    for (size_t i = 1; i + 1 < r.chain.size(); ++i) {
        Vec c = r.chain[i];
        Vec in = Unit(Sub(c, r.chain[i - 1])), out = Unit(Sub(r.chain[i + 1], c));
        Vec inside = Unit(Sub(out, in));  // toward the inside of the turn
        targets.push_back({c.x - inside.x * kTraceOut, c.y - inside.y * kTraceOut});
    }
    targets.push_back(r.dock);
    return targets;
}

std::string TraceScript(const std::vector<TracedRope>& ropes) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(4);
    for (auto& r : ropes) {
        std::vector<Vec> targets = TraceTargets(r);
        s << "# " << r.path << "\npress " << targets[0].x << " " << targets[0].y << "\n";
        for (size_t i = 1; i < targets.size(); ++i) {
            Vec a = targets[i - 1], b = targets[i];
            int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kTraceStep)));
            for (int k = 1; k <= steps; ++k) {
                double t = static_cast<double>(k) / steps;
                s << "move " << a.x + (b.x - a.x) * t << " " << a.y + (b.y - a.y) * t - kTargetAboveFinger << "\n";
            }
        }
        s << "frames 20\nrelease\nframes 20\n";
    }
    s << "frames 30\n";
    return s.str();
}

bool LogHas(const engine::Json& dump, const std::string& text) {
    if (dump.is_object() && dump.contains("log"))
        for (auto& line : dump["log"])
            if (line.value("text", "").find(text) != std::string::npos) return true;
    return false;
}

TEST_P(LevelTest, TracingTheOutlineWins) {
    if (!Playable()) GTEST_SKIP() << "player not built";
    PlayerRun board = Play(GetParam(), "trace_board", "");
    ASSERT_EQ(board.exitCode, 0) << board.output;
    std::vector<TracedRope> ropes = TracedRopes(Objects(board.start));
    ASSERT_FALSE(ropes.empty());
    for (auto& r : ropes) ASSERT_GE(r.chain.size(), 3u) << r.path << ": a run and a dock of its own";
    std::string script = TraceScript(ropes);
    PlayerRun run = Play(GetParam(), "trace", script);
    // What went wrong, rope by rope: left undocked, or a pin of its run left dark.
    std::ostringstream why;
    auto objects = Objects(run.end);
    for (auto& [path, o] : objects) {
        engine::Json rope = Component(o, "PullRope");
        if (!rope.is_object()) continue;
        if (!rope["IsDocked"].get<bool>()) why << path << " is not docked; ";
        for (auto& pin : rope["requiredPins"]) {
            engine::Json p = Component(objects[pin.get<std::string>()], "Pin");
            if (p.is_object() && !p["IsOn"].get<bool>()) why << pin.get<std::string>() << " is dark; ";
        }
    }
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(LogHas(run.end, kWinLine)) << why.str() << "\n" << script;
}

// What the level's own camera shows on a screen of the given size, in world units: the camera is
// built from the scene's camera node by the scene loader and asked through its own conversion
// (its fit rectangle included). The level controller lifts the camera's size to 4.8 on screens
// narrower than 1:2 before the first frame, so that is applied too.
struct Visible {
    double left, bottom, right, top;
};

Visible VisibleArea(const engine::Json& cameraNode, int width, int height) {
    engine::EngineRuntime::Init();
    engine::EngineRuntime::ResetForTests();
    engine::Scene* scene = engine::World::Get().CreateScene("camera");
    scene->isLoaded = true;
    engine::Json file = {{"objects", engine::Json::array({cameraNode})}};
    Visible v{0, 0, 0, 0};
    if (!engine::SceneLoader::LoadJsonInto(scene, "camera.json", file)) return v;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return v;
    engine::Screen::SetSize(width, height);
    if (static_cast<double>(width) / height <= 0.5) camera->orthographicSize = 4.8f;
    engine::Vec3 lo = camera->ViewportToWorldPoint({0, 0, 10}), hi = camera->ViewportToWorldPoint({1, 1, 10});
    v = {lo.x, lo.y, hi.x, hi.y};
    engine::Screen::SetSize(1080, 1920);
    engine::EngineRuntime::ResetForTests();
    return v;
}

TEST_P(LevelTest, EverythingLiesOnTheVisibleBoard) {
    if (!Playable()) GTEST_SKIP() << "player not built";
    engine::Json scene = ReadJson(kSource / "content/scenes/levels" / (GetParam() + ".json"));
    ASSERT_TRUE(scene.is_object());
    const engine::Json& camera = scene["objects"][0];
    ASSERT_EQ(camera.value("name", ""), "Main Camera");

    PlayerRun run = Play(GetParam(), "board", "");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectCleanLog(run.start);
    auto objects = Objects(run.start);
    ASSERT_TRUE(objects.count("Level/Board/Background"));
    Vec bc = Position(objects["Level/Board/Background"]);
    engine::Json mesh = Component(objects["Level/Board/Background"], "MeshRenderer");
    double bw = mesh["size"][0].get<double>(), bh = mesh["size"][1].get<double>();
    Visible board{bc.x - bw / 2, bc.y - bh / 2, bc.x + bw / 2, bc.y + bh / 2};

    std::vector<std::pair<std::string, Vec>> points;
    for (auto& [path, o] : objects) {
        if (!o.value("active", false)) continue;
        if (Component(o, "Pin").is_object() || o.value("tag", "") == "Dock") points.push_back({path, Position(o)});
    }
    int n = 0;
    for (auto& d : ParseSolution(Solution())) {
        points.push_back({"press " + std::to_string(n), d.press});
        for (auto& m : d.moves) {
            points.push_back({"finger " + std::to_string(n), m});
            points.push_back({"handle target " + std::to_string(n), {m.x, m.y + 0.5}});
        }
        ++n;
    }
    ASSERT_GT(points.size(), 3u);
    for (auto& [what, p] : points) {
        EXPECT_TRUE(p.x > board.left + 0.12 && p.x < board.right - 0.12 && p.y > board.bottom + 0.12 &&
                    p.y < board.top - 0.12)
            << what << " at " << p.x << ", " << p.y << " is off the board";
    }
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        Visible v = VisibleArea(camera, w, h);
        EXPECT_LE(v.left, board.left + 1e-3) << w << "x" << h;
        EXPECT_GE(v.right, board.right - 1e-3) << w << "x" << h;
        // Room for the title above and the hint and skip buttons below the board.
        EXPECT_GE(v.top, board.top + 1.2 - 1e-3) << w << "x" << h;
        EXPECT_LE(v.bottom, board.bottom - 1.6 + 1e-3) << w << "x" << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::ValuesIn(CatalogLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
