// Level and measurement commands of the scenario scripts:
//
//   open-level N      taps level N's grid slot (its button, as a tap on it would) and waits
//                     until the level is on screen: its LevelManager running and the loading
//                     overlay down (fails after 20 seconds of game time)
//   moment [NAME]     labels the following frames NAME in --frame-times ("scroll", "skins"...);
//                     without a name the labels come from the pointer again
#include <memory>
#include <string>
#include <vector>

#include "app/frame_times.h"
#include "app/script_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "flow/level_manager.h"
#include "services/loading_canvas.h"

namespace app {
namespace {
using Args = std::vector<std::string>;

bool OverlayUp() {
    Corvane::LoadingCanvas* canvas = Corvane::LoadingCanvas::Instance();
    engine::GameObject* root = canvas ? canvas->root.get() : nullptr;
    return root && root->activeInHierarchy();
}

bool LevelShown() {
    LevelManager* level = engine::FindObjectOfType<LevelManager>();
    return level && level->isActiveAndEnabled() && !OverlayUp();
}

struct LevelCommands {
    LevelCommands() {
        ScriptRunner::RegisterCommand("open-level", [](const Args& a, ScriptRunner& r, std::string& e) {
            int n = 0;
            if (a.size() != 1) {
                e = "usage: open-level N";
                return false;
            }
            if (!ScriptRunner::ParseInt(a[0], n, e)) return false;
            engine::GameObject* slot = engine::GameObject::Find("Level" + std::to_string(n));
            engine::Button* button = slot ? slot->GetComponent<engine::Button>() : nullptr;
            if (!button) {
                e = "level " + std::to_string(n) + " has no slot on the grid (is the menu showing?)";
                return false;
            }
            if (!button->isActiveAndEnabled() || !button->IsInteractable()) {
                e = "level " + std::to_string(n) + "'s slot is locked";
                return false;
            }
            button->Press();
            FrameTimes::SetLoading(true);
            const float start = engine::Time::unscaledTime;
            auto first = std::make_shared<bool>(true);
            r.SetActivity([&r, start, first] {
                if (*first) {  // the tap's frame runs first, whatever was on screen
                    *first = false;
                    return false;
                }
                if (LevelShown()) {
                    FrameTimes::SetLoading(false);
                    return true;
                }
                if (engine::Time::unscaledTime - start > 20.0f) {
                    FrameTimes::SetLoading(false);
                    r.Fail("the level did not appear within 20 seconds");
                    return true;
                }
                return false;
            });
            return true;
        });
        ScriptRunner::RegisterCommand("moment", [](const Args& a, ScriptRunner&, std::string& e) {
            if (a.size() > 1) {
                e = "usage: moment [NAME]";
                return false;
            }
            FrameTimes::SetScriptMoment(a.empty() ? "" : a[0]);
            return true;
        });
    }
};
LevelCommands g_levelCommands;

}  // namespace
}  // namespace app
