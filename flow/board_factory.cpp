// BoardFactory: seeds to verified boards, and boards into the content folder.
#include "flow/board_factory.h"

#include "engine/platform/json.h"
#include "engine/scene/content.h"
#include "flow/board_hash.h"
#include "flow/daily_seed.h"
#include "puzzle/board_generator.h"
#include "puzzle/content_json.h"

namespace {

// Points every Illustration of the scene at `picture`, in both forms a scene writes one: a
// component ({"type": "Illustration", "image": ...}) and a prefab override ({"Illustration":
// {"image": ...}}).
void RepointPicture(engine::Json& node, const std::string& picture) {
    if (node.is_object()) {
        if (node.value("type", std::string()) == "Illustration" && node.contains("image")) node["image"] = picture;
        if (auto it = node.find("Illustration"); it != node.end() && it->is_object() && it->contains("image"))
            (*it)["image"] = picture;
        for (auto& [key, value] : node.items()) RepointPicture(value, picture);
    } else if (node.is_array()) {
        for (auto& e : node) RepointPicture(e, picture);
    }
}

}  // namespace

bool BoardFactory::Generate(uint32_t seed, int difficulty, GeneratedLevel& out, std::string& error) {
    puzzle::BoardGenerator::Options options;
    // In a running game the solver's check is the board's verification: playing the solution
    // in-process would replace the world the menu lives in (the tests play every day's board).
    options.verifyByPlay = false;
    puzzle::GeneratedBoard board;
    if (!puzzle::BoardGenerator::Generate(seed, difficulty, options, board, error)) return false;
    out.seed = seed;
    out.difficulty = difficulty;
    out.ropes = static_cast<int>(board.source.ropes.size());
    // The scene as the builder writes its file: decimal text that is the same on every machine.
    out.sceneText = puzzle::ContentJson::Dump(board.scene) + "\n";
    out.solutionText = board.solution;
    out.pictureSvg = board.picture;
    out.boardHash = BoardHash::ToHex(BoardHash::Of(out.sceneText, out.solutionText));
    return true;
}

bool BoardFactory::BuildDaily(const CalendarDate& date, GeneratedLevel& out, std::string& error) {
    const int difficulty = DailySeed::DifficultyOf(date);
    std::string last;
    for (int attempt = 0; attempt < DailySeed::kMaxAttempts; ++attempt) {
        GeneratedLevel level;
        if (!Generate(DailySeed::SeedOf(date, attempt), difficulty, level, last)) continue;
        level.kind = GeneratedLevel::Kind::Daily;
        level.date = date;
        level.attempt = attempt;
        out = std::move(level);
        return true;
    }
    error = "no seed of " + date.ToString() + " gave a board (" + last + ")";
    return false;
}

bool BoardFactory::BuildPractice(int difficulty, uint32_t seed, GeneratedLevel& out, std::string& error) {
    std::string last;
    for (int attempt = 0; attempt < DailySeed::kMaxAttempts; ++attempt) {
        GeneratedLevel level;
        if (!Generate(seed + static_cast<uint32_t>(attempt), difficulty, level, last)) continue;
        level.kind = GeneratedLevel::Kind::Practice;
        level.date = CalendarDate::Today();
        level.attempt = attempt;
        out = std::move(level);
        return true;
    }
    error = "no practice board from seed " + std::to_string(seed) + " (" + last + ")";
    return false;
}

bool BoardFactory::Mount(const GeneratedLevel& level, std::string& error) {
    engine::Json scene;
    if (!engine::ParseJson(level.sceneText, scene, error) || !scene.is_object() || !scene.contains("objects") ||
        !scene["objects"].is_array()) {
        if (error.empty()) error = "the built board is not a scene";
        error = level.Id() + ": " + error;
        return false;
    }
    RepointPicture(scene, level.PicturePath());
    engine::Json board = {
        {"kind", level.KindName()},
        {"date", level.kind == GeneratedLevel::Kind::Daily ? level.date.ToString() : std::string()},
        {"seed", level.seed},
        {"attempt", level.attempt},
        {"difficulty", level.difficulty},
        {"boardHash", level.boardHash},
        {"ropes", level.ropes},
        {"nextLabel", "LevelUI/LevelCanvas/Skip/Label"},  // a path among the scene's roots
    };
    scene["objects"].push_back({{"prefab", "prefabs/ui/board_panel.json"}, {"components", {{"GeneratedBoard", board}}}});
    // One board at a time: the scene of the previous one was read when it loaded.
    engine::Content::UnmountAll("scenes/generated/");
    engine::Content::UnmountAll("art/generated/");
    engine::Content::Mount(level.ScenePath(), scene.dump(2));
    engine::Content::Mount(level.SolutionPath(), level.solutionText);
    engine::Content::Mount(level.PicturePath(), level.pictureSvg);
    return true;
}
