// The dump's "flow" section: which scenes are loaded, the root's loaded level and the running
// level controller, so a scenario can check where the player is in the game.
#include "app/state_dump.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"

namespace app {
namespace {

engine::Json FlowSection() {
    using engine::Json;
    Json j = Json::object();
    Json loaded = Json::array();
    for (auto& s : engine::World::Get().scenes()) {
        if (!s->isLoaded) continue;
        loaded.push_back(Json{{"name", s->name}, {"buildIndex", s->buildIndex}});
    }
    j["loadedScenes"] = loaded;
    GameManager* root = GameManager::Instance();
    j["gameManager"] = root != nullptr;
    j["m_loadedScene"] = root ? Json(root->m_loadedScene) : Json(nullptr);
    j["LevelsCompleted"] = GameManager::LevelsCompleted();
    if (LevelManager* level = engine::FindObjectOfType<LevelManager>()) {
        Json object = engine::SceneLoader::DumpObject(level->gameObject(), false);
        Json fields = Json(nullptr);
        if (auto it = object.find("components"); it != object.end() && it->is_array()) {
            for (auto& c : *it)
                if (c.value("type", std::string()) == "LevelManager") fields = c;
        }
        j["levelManager"] = fields;
    } else {
        j["levelManager"] = nullptr;
    }
    return j;
}

struct FlowDumpSection {
    FlowDumpSection() { StateDump::AddSection("flow", FlowSection); }
};
FlowDumpSection g_flowSection;

}  // namespace
}  // namespace app
