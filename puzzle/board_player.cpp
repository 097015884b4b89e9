// BoardPlayer: a level played in-process by the real rope code.
#include "puzzle/board_player.h"

#include <cmath>
#include <sstream>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "rope/completion_verifier.h"
#include "rope/pull_rope.h"
#include "rope/rope_game.h"

namespace puzzle {
namespace {

using engine::Json;

// Components of the rope core a played board keeps; the rest belong to the game around it.
bool RopeCoreComponent(const std::string& type) {
    return type != "HintSystem" && type != "LevelManager" && type != "Tutorial";
}

// Works on a copy and goes down through the children. An object that loses components stays in the
// tree, so paths such as Level/Ropes still resolve.
Json Strip(const Json& node) {
    Json out = node;
    if (out.contains("components") && out["components"].is_array()) {
        Json kept = Json::array();
        for (auto& c : out["components"])
            if (RopeCoreComponent(c.value("type", ""))) kept.push_back(c);
        out["components"] = kept;
    }
    if (out.contains("children"))
        for (auto& c : out["children"]) c = Strip(c);
    return out;
}

// Clears what an earlier play left in the scene manager, input, world, frame loop and pointer
// router, so that boards played in a row start alike. Project settings are loaded on the first
// call only.
void FreshWorld() {
    static bool settings = false;
    engine::EngineRuntime::Init();
    // A fresh world without forgetting loaded prefabs: a board is played many times in a row.
    engine::SceneManager::Reset();
    engine::Input::Reset();
    engine::World::Get().Reset();
    engine::FrameLoop::Get().SetClock(nullptr);
    engine::FrameLoop::Get().Reset();
    engine::PointerRouter::Reset();
    if (!settings) {
        engine::ProjectSettings::Load();
        settings = true;
    }
    engine::Physics2D::queriesHitTriggers = true;
    engine::Physics2D::autoSyncTransforms = true;
    // A fixed screen size keeps the conversion from script coordinates to pixels the same in every
    // play.
    engine::Screen::SetSize(1080, 1920);
}

// Script points lie in the world plane z = 0. Without a main camera it returns false and leaves
// out unchanged.
bool ToPixel(double x, double y, engine::Vec2& out) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::Vec3 p = camera->WorldToScreenPoint(engine::Vec3(static_cast<float>(x), static_cast<float>(y), 0));
    out = {p.x, p.y};
    return true;
}

}  // namespace

// Keeps top-level objects by exact name. A scene without "objects" gives an empty list, which Play
// later reports as having no Level/Ropes.
Json BoardPlayer::Playable(const Json& scene) {
    Json objects = Json::array();
    for (auto& o : scene.value("objects", Json::array())) {
        std::string name = o.value("name", "");
        if (name == "Main Camera" || name == "Level") objects.push_back(Strip(o));
    }
    return Json{{"objects", objects}};
}

// Builds a new world from the reduced scene, feeds the script to the input queue frame by frame,
// then reads the state of the ropes. On an error it returns early with won false and the rope
// lists empty.
BoardPlayer::Result BoardPlayer::Play(const Json& sceneJson, const std::string& script) {
    Result result;
    // Declared before the scope object that points to it, so it is destroyed after it.
    RopeGame plain;
    RopeGame::Scoped quiet(&plain);  // no skins, haptics or analytics while a board is checked
    FreshWorld();
    engine::Scene* scene = engine::World::Get().CreateScene("board");
    scene->isLoaded = true;
    engine::World::Get().SetActiveScene(scene);
    if (!engine::SceneLoader::LoadJsonInto(scene, "board.json", Playable(sceneJson))) {
        result.error = "the scene does not load";
        return result;
    }
    auto frame = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine::FrameLoop::Get().Frame();
            ++result.frames;
        }
    };
    frame(1);  // Start: the win checker collects the ropes
    bool won = false;
    std::vector<PullRope*> ropes;
    if (engine::GameObject* go = engine::GameObject::Find("Level/Ropes")) {
        // Attached before the first script line runs, so a win in any scripted frame is noticed.
        if (auto* verifier = go->GetComponent<CompletionVerifier>()) verifier->LevelComplete.AddListener([&] { won = true; });
        ropes = go->GetComponentsInChildren<PullRope>();
    } else {
        result.error = "the scene has no Level/Ropes";
        return result;
    }
    std::istringstream in(script);
    std::string line;
    engine::Vec2 last{};
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error message
        // matches the script's text.
        ++lineNo;
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd) || cmd[0] == '#') continue;
        if (cmd == "press" || cmd == "move" || cmd == "release") {
            double x = 0, y = 0;
            // True only when both numbers were read. A release without them lifts the pointer at
            // the last position used; press and move are refused.
            bool at = static_cast<bool>(words >> x >> y);
            engine::Vec2 pixel = last;
            if (at && !ToPixel(x, y, pixel)) {
                result.error = "no main camera";
                return result;
            }
            if (!at && cmd != "release") {
                result.error = "line " + std::to_string(lineNo) + ": " + cmd + " needs X Y";
                return result;
            }
            last = pixel;
            if (cmd == "press") engine::Input::QueuePointerDown(pixel);
            else if (cmd == "move") engine::Input::QueuePointerMove(pixel);
            else engine::Input::QueuePointerUp(pixel);
            // One frame per pointer line, so a press and the move after it are not queued into the
            // same frame.
            frame(1);
        } else if (cmd == "frames") {
            int n = 0;
            words >> n;
            // A missing or unreadable count reads as 0, and a negative one is raised to 0, so the
            // line then plays nothing.
            frame(std::max(0, n));
        }
    }
    // No frames are added after the script, so a win that needs time to settle has to be covered
    // by the script's own frames line.
    result.won = won;
    for (PullRope* r : ropes) {
        // One entry goes into docked and one into wrapped for each rope, so the same index means
        // the same rope in both.
        result.docked.push_back(r->IsDocked());
        std::vector<std::string> names;
        for (auto& t : r->FullPinList()) {
            engine::Transform* tr = t.get();
            if (!tr) continue;
            std::string n = tr->gameObject()->path();
            const std::string board = "Level/Board/Pins/";
            // "Level/Board/Pins/A1" becomes "A1"; an object outside that branch keeps its full
            // path.
            if (n.rfind(board, 0) == 0) n = n.substr(board.size());
            // Merges neighbouring repeats only: A, A, B becomes A, B, while A, B, A stays as it
            // is, since the rope really returns to the pin.
            if (names.empty() || names.back() != n) names.push_back(n);
        }
        result.wrapped.push_back(names);
    }
    return result;
}

}  // namespace puzzle
