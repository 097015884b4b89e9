// Level and measurement commands of the scenario scripts:
//
//   open-level N      taps level N's grid slot and waits until the level is on screen: its
//                     LevelManager running, the loading overlay down and the level's first
//                     frame drawn (fails after 20 seconds).
//                     A slot scrolled out of view is pressed as its button
//                     (the same click a tap gives), on the next frame.
//   moment [NAME]     labels the following frames NAME in --frame-times ("scroll", "skins"...);
//                     without a name the labels come from the pointer again
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_times.h"
#include "app/script_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ptr.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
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
    return level && level->isActiveAndEnabled() && !OverlayUp() && !engine::RenderSystem::drawingHeld();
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
            engine::Vec2 point;
            std::string why;
            const bool onScreen = engine::UiSystem::CanTap(slot, point, why);
            if (onScreen) {
                engine::Input::QueuePointerMove(point);
                engine::Input::QueuePointerDown(point);
            }
            engine::ObjectPtr<engine::Button> target = button;
            // Real time: while a level's art is prepared the frames are not drawn, so a headless
            // run (virtual clock) plays through many more of them than a screen would.
            const auto start = std::chrono::steady_clock::now();
            auto step = std::make_shared<int>(0);
            r.SetActivity([&r, start, step, onScreen, point, target] {
                switch ((*step)++) {
                    case 0:
                        if (onScreen) return false;  // the press frame runs
                        ++*step;
                        [[fallthrough]];
                    case 1:
                        // The click: the level starts loading in this frame.
                        if (onScreen) engine::Input::QueuePointerUp(point);
                        else if (engine::Button* b = target.get()) b->Press();
                        FrameTimes::SetLoading(true);
                        return false;
                    default:
                        break;
                }
                if (LevelShown()) {
                    FrameTimes::SetLoading(false);
                    return true;
                }
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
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
