// UI commands of the scenario scripts:
//
//   tap PATH     press and release at the centre of the UI object or 2D collider named by its
//                object name or path ("Canvas/Menu/Play"; a segment "Cell[2]" picks the third
//                of several siblings of that name, counting from 0). Fails, saying why, unless a player
//                could tap it now: active, inside the screen, not masked away, not under a canvas
//                group that disables it or lets the pointer through, its control interactable,
//                nothing drawn over it; a collider must be the one the pointer would reach.
//   type TEXT    types TEXT into the input field that has the focus (tap it first).
//   tap-gui TEXT press and release at the centre of the immediate-mode button, toggle or box
//                labelled TEXT in the last frame (the SDK's simulators draw those).
//
// tap and tap-gui take two frames (press, then release); type takes one. State dumps get a "ui"
// section: the canvases in draw order, the selected object, the focused field and its text.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/script_runner.h"
#include "app/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycaster.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {
using Args = std::vector<std::string>;

// A path whose segments may carry a sibling index ("Content/Cell[1]/Slot0"), from the roots of
// every loaded scene, inactive objects included.
engine::GameObject* FindIndexed(const std::string& path) {
    std::vector<std::pair<std::string, int>> segments;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(start, end - start);
        int index = 0;
        if (auto open = seg.rfind('['); open != std::string::npos && seg.back() == ']') {
            try {
                index = std::stoi(seg.substr(open + 1, seg.size() - open - 2));
            } catch (const std::exception&) {
                return nullptr;
            }
            seg = seg.substr(0, open);
        }
        segments.emplace_back(seg, index);
        start = end + 1;
    }
    std::vector<engine::GameObject*> level;
    for (engine::GameObject* go : engine::World::Get().AllGameObjects())
        if (go && !go->destroyRequested() && !go->transform()->parent()) level.push_back(go);
    engine::GameObject* found = nullptr;
    for (auto& [name, index] : segments) {
        int seen = 0;
        found = nullptr;
        for (engine::GameObject* go : level)
            if (go->name == name && seen++ == index) {
                found = go;
                break;
            }
        if (!found) return nullptr;
        level.clear();
        for (engine::Transform* t : found->transform()->children()) level.push_back(t->gameObject());
    }
    return found;
}

// An object by path or name, inactive ones included (so the error can say it is inactive).
engine::GameObject* FindAny(const std::string& nameOrPath) {
    if (nameOrPath.find('[') != std::string::npos) return FindIndexed(nameOrPath);
    if (engine::GameObject* go = engine::GameObject::Find(nameOrPath)) return go;
    for (engine::GameObject* go : engine::World::Get().AllGameObjects())
        if (go && !go->destroyRequested() && (go->path() == nameOrPath || go->name == nameOrPath))
            return go;
    return nullptr;
}

bool ColliderTapPoint(engine::GameObject* go, engine::Vec2& point, std::string& why) {
    engine::Collider2D* collider = nullptr;
    for (engine::Collider2D* c : go->GetComponents<engine::Collider2D>())
        if (c->isActiveAndEnabled()) {
            collider = c;
            break;
        }
    if (!collider) {
        why = "is neither a UI object nor an object with an enabled 2D collider";
        return false;
    }
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        why = "has a collider but there is no main camera";
        return false;
    }
    engine::Vec2 centre = collider->worldCenter();
    engine::Vec3 p =
        camera->WorldToScreenPoint(engine::Vec3(centre.x, centre.y, go->transform()->position().z));
    point = {p.x, p.y};
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(engine::Screen::width) ||
        point.y >= static_cast<float>(engine::Screen::height)) {
        why = "is outside the screen";
        return false;
    }
    if (engine::UiSystem::ClaimsPointer(point)) {
        engine::UiRaycastResult hit = engine::UiRaycaster::Raycast(point);
        why = hit ? "is covered by the UI object '" + hit.gameObject->path() + "'"
                  : "is covered by an immediate-mode GUI control";
        return false;
    }
    engine::Collider2D* reached = engine::PointerRouter::ColliderAt(point);
    if (!reached) {
        why = "does not take the pointer (the camera's event mask or the collider's layer)";
        return false;
    }
    if (reached->gameObject() != go) {
        why = "is covered by the collider of '" + reached->gameObject()->path() + "'";
        return false;
    }
    return true;
}

// Presses now and releases a frame later; the script goes on after the release frame.
void PressAndRelease(engine::Vec2 point, ScriptRunner& r) {
    engine::Input::QueuePointerMove(point);
    engine::Input::QueuePointerDown(point);
    // The runner asks once right away (before the press frame), then before each frame.
    auto step = std::make_shared<int>(0);
    r.SetActivity([step, point] {
        switch ((*step)++) {
            case 0:
                return false;  // the press frame runs
            case 1:
                engine::Input::QueuePointerUp(point);
                return false;  // the release frame runs
            default:
                return true;
        }
    });
}

struct UiCommands {
    UiCommands() {
        ScriptRunner::RegisterCommand("tap", [](const Args& a, ScriptRunner& r, std::string& e) {
            if (a.size() != 1) {
                e = "usage: tap PATH";
                return false;
            }
            engine::GameObject* go = FindAny(a[0]);
            if (!go) {
                e = "no object named '" + a[0] + "'";
                return false;
            }
            engine::Vec2 point;
            std::string why;
            bool ok = go->GetComponent<engine::RectTransform>() || !go->activeInHierarchy()
                          ? engine::UiSystem::CanTap(go, point, why)
                          : ColliderTapPoint(go, point, why);
            if (!ok) {
                e = "'" + a[0] + "' " + why;
                return false;
            }
            PressAndRelease(point, r);
            return true;
        });
        ScriptRunner::RegisterCommand("tap-gui",
                                      [](const Args& a, ScriptRunner& r, std::string& e) {
                                          if (a.empty()) {
                                              e = "usage: tap-gui TEXT";
                                              return false;
                                          }
                                          std::string label;
                                          for (size_t i = 0; i < a.size(); ++i)
                                              label += (i ? " " : "") + a[i];
                                          engine::Vec2 point;
                                          if (!engine::GUI::FindControl(label, point)) {
                                              e = "no immediate-mode control labelled '" + label +
                                                  "' was drawn in the last frame";
                                              return false;
                                          }
                                          PressAndRelease(point, r);
                                          return true;
                                      });
        ScriptRunner::RegisterCommand("type", [](const Args& a, ScriptRunner& r, std::string& e) {
            if (a.empty()) {
                e = "usage: type TEXT";
                return false;
            }
            engine::InputField* field = engine::InputField::focused();
            if (!field) {
                e = "no input field has the focus (tap one first)";
                return false;
            }
            std::string text;
            for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
            engine::Input::QueueText(text);
            auto once = std::make_shared<bool>(true);
            r.SetActivity([once] { return !std::exchange(*once, false); });
            return true;
        });
    }
};
UiCommands g_uiCommands;

engine::Json UiState() {
    engine::Json out = engine::Json::object();
    engine::Json canvases = engine::Json::array();
    for (engine::Canvas* c : engine::Canvas::DrawOrder())
        canvases.push_back({{"path", c->gameObject()->path()}, {"sortingOrder", c->sortingOrder}});
    out["canvases"] = canvases;
    engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    out["selected"] = selected ? engine::Json(selected->path()) : engine::Json(nullptr);
    engine::InputField* field = engine::InputField::focused();
    out["focusedField"] =
        field ? engine::Json({{"path", field->gameObject()->path()}, {"text", field->text()}})
              : engine::Json(nullptr);
    return out;
}

struct UiDumpSection {
    UiDumpSection() { StateDump::AddSection("ui", UiState); }
};
UiDumpSection g_uiDumpSection;

}  // namespace
}  // namespace app
