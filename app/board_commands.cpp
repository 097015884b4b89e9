// The player's generated-board parts: the script command include-solution, which plays the
// loaded level's own stored solution (a shipped level's .solution file beside its scene, or the
// solution a daily or practice board was built with), and the dump's "daily" section.
#include <memory>
#include <string>

#include "app/script_runner.h"
#include "app/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/platform/clipboard.h"
#include "engine/scene/content.h"
#include "flow/calendar_date.h"
#include "flow/daily_calendar.h"
#include "flow/daily_puzzle.h"
#include "flow/generated_board.h"
#include "flow/level_manager.h"
#include "flow/practice_record.h"
#include "rope/pull_rope.h"

namespace app {
namespace {

// The scene of the level being played: the one holding the level controller, else (a bare
// board) the one holding a rope.
engine::Scene* LevelScene() {
    if (LevelManager* level = engine::FindObjectOfType<LevelManager>()) return level->gameObject()->scene();
    if (PullRope* rope = engine::FindObjectOfType<PullRope>()) return rope->gameObject()->scene();
    return nullptr;
}

std::string SolutionPathOf(const engine::Scene& scene) {
    const std::string& path = scene.path;
    const std::string ext = ".json";
    if (path.size() <= ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) return {};
    return path.substr(0, path.size() - ext.size()) + ".solution";
}

// A generated board arrives some frames after the script starts (it is built, then loaded):
// the command waits this long for a level before it fails.
constexpr int kWaitFrames = 600;

struct BoardCommands {
    BoardCommands() {
        ScriptRunner::RegisterCommand("include-solution", [](const std::vector<std::string>& a, ScriptRunner& r,
                                                             std::string& e) {
            if (!a.empty()) {
                e = "usage: include-solution";
                return false;
            }
            auto waited = std::make_shared<int>(0);
            r.SetActivity([&r, waited] {
                engine::Scene* scene = LevelScene();
                if (!scene || scene->path.empty()) {
                    if (++*waited > kWaitFrames) r.Fail("include-solution: no level is loaded");
                    return false;
                }
                const std::string path = SolutionPathOf(*scene);
                std::string text, error;
                if (path.empty() || !engine::Content::ReadText(path, text, error)) {
                    r.Fail("include-solution: the level '" + scene->name + "' has no stored solution" +
                           (error.empty() ? std::string() : " (" + error + ")"));
                    return false;
                }
                if (!r.IncludeText(text, path, error)) r.Fail("include-solution: " + error);
                return true;
            });
            return true;
        });
        StateDump::AddSection("daily", [] {
            using engine::Json;
            const CalendarDate today = DailyPuzzle::Today();
            Json j = Json::object();
            j["today"] = today.ToString();
            j["streak"] = DailyCalendar::CurrentStreak(today);
            j["bestStreak"] = DailyCalendar::BestStreak();
            Json practice = Json::array();
            for (int d = PracticeRecord::kMinDifficulty; d <= PracticeRecord::kMaxDifficulty; ++d)
                practice.push_back(PracticeRecord::Won(d));
            j["practiceWon"] = practice;
            j["clipboard"] = engine::Clipboard::History();
            Json board = nullptr;
            if (GeneratedBoard* b = engine::FindObjectOfType<GeneratedBoard>()) {
                board = Json{{"kind", b->kind},           {"date", b->date},           {"seed", b->seed},
                             {"difficulty", b->difficulty}, {"boardHash", b->boardHash}, {"ropes", b->ropes},
                             {"attempt", b->attempt},       {"won", b->won},             {"timeTaken", b->timeTaken},
                             {"hintsUsed", b->hintsUsed},   {"streak", b->streak},       {"onItsDay", b->onItsDay},
                             {"shareText", b->shareText}};
            }
            j["board"] = board;
            return j;
        });
    }
};
BoardCommands g_boardCommands;

}  // namespace
}  // namespace app
