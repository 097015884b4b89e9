// Pointer commands of the scenario scripts: press, move, release and drag, in world units of the
// main camera (converted to pixels with WorldToScreenPoint) or in screen pixels.
//
//   press X Y | move X Y | release [X Y]              world units, board plane (z = 0)
//   drag X1 Y1 X2 Y2 SECONDS                          press, then move in a straight line over
//                                                     SECONDS of game time; still held at the end
//   press-screen PX PY | move-screen PX PY | release-screen [PX PY]    pixels, origin bottom-left
//   scroll-screen PX PY NOTCHES                       the pointer moves to the pixel and the wheel
//                                                     turns (NOTCHES > 0: away from the user)
//   pointer touch|mouse                               what the commands after it stand for: a
//                                                     finger (the default) or a mouse
//
// Each command lets one frame run so the next line sees its effect.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/script_runner.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace app {
namespace {
using Args = std::vector<std::string>;

// Where the script last put the pointer, so a bare release happens there.
engine::Vec2 g_pointer{};

bool ParseFloats(const Args& a, size_t count, float* out, std::string& error) {
    if (a.size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!ScriptRunner::ParseFloat(a[i], out[i], error)) return false;
    return true;
}

bool WorldToPixel(float x, float y, engine::Vec2& pixel, std::string& error) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        error = "no main camera to convert world units to pixels";
        return false;
    }
    engine::Vec3 p = camera->WorldToScreenPoint(engine::Vec3(x, y, 0));
    pixel = {p.x, p.y};
    return true;
}

void OneFrame(ScriptRunner& runner) {
    auto once = std::make_shared<bool>(true);
    runner.SetActivity([once] { return !std::exchange(*once, false); });
}

enum class Kind { Down, Move, Up };

void Queue(Kind kind, engine::Vec2 pixel, engine::PointerKind device) {
    g_pointer = pixel;
    switch (kind) {
        case Kind::Down:
            engine::Input::QueuePointerDown(pixel, device);
            break;
        case Kind::Move:
            engine::Input::QueuePointerMove(pixel, device);
            break;
        case Kind::Up:
            engine::Input::QueuePointerUp(pixel, device);
            break;
    }
}

// Screen pixels are the pointer's own coordinates.
bool PixelToPixel(float x, float y, engine::Vec2& pixel, std::string&) {
    pixel = {x, y};
    return true;
}

using ToPixel = bool (*)(float x, float y, engine::Vec2& pixel, std::string& error);

// press / move / release at a position converted by toPixel (release may omit the position).
ScriptCommand PointerCommand(Kind kind, const char* usage, ToPixel toPixel) {
    return [kind, usage, toPixel](const Args& a, ScriptRunner& r, std::string& e) {
        engine::Vec2 pixel = g_pointer;
        float v[2];
        if (!(kind == Kind::Up && a.empty())) {
            if (!ParseFloats(a, 2, v, e)) {
                if (e.empty()) e = usage;
                return false;
            }
            if (!toPixel(v[0], v[1], pixel, e)) return false;
        }
        Queue(kind, pixel, r.pointer);
        OneFrame(r);
        return true;
    };
}

ScriptCommand WorldCommand(Kind kind, const char* usage) { return PointerCommand(kind, usage, WorldToPixel); }
ScriptCommand ScreenCommand(Kind kind, const char* usage) { return PointerCommand(kind, usage, PixelToPixel); }

bool Drag(const Args& a, ScriptRunner& r, std::string& e) {
    float v[5];
    if (!ParseFloats(a, 5, v, e) || v[4] < 0) {
        if (e.empty()) e = "usage: drag X1 Y1 X2 Y2 SECONDS";
        return false;
    }
    engine::Vec2 from, to;
    if (!WorldToPixel(v[0], v[1], from, e) || !WorldToPixel(v[2], v[3], to, e)) return false;
    Queue(Kind::Down, from, r.pointer);
    struct Progress {
        engine::Vec2 from, to;
        float seconds;
        engine::PointerKind device;
        float elapsed = 0;
        bool pressed = false;  // the press frame has run
        bool arrived = false;  // the move to the end point has been queued
    };
    auto p = std::make_shared<Progress>(Progress{from, to, v[4], r.pointer});
    // Called before each frame: queue the position the pointer has for that frame.
    r.SetActivity([p] {
        if (!p->pressed) {  // the press is still queued: let its frame run
            p->pressed = true;
            return false;
        }
        if (p->arrived) return true;
        // The coming frame advances about as much game time as the last one did; a paused game
        // (time scale 0) still finishes the drag, at the rate of real frames.
        float step =
            engine::Time::deltaTime > 0 ? engine::Time::deltaTime : engine::Time::unscaledDeltaTime;
        p->elapsed += step > 0 ? step : 1.0f / 60.0f;
        float t = p->seconds > 0 ? std::min(1.0f, p->elapsed / p->seconds) : 1.0f;
        Queue(Kind::Move, engine::Vec2::LerpUnclamped(p->from, p->to, t), p->device);
        p->arrived = t >= 1.0f;
        return false;
    });
    return true;
}

bool ScrollScreen(const Args& a, ScriptRunner& r, std::string& e) {
    float v[3];
    if (!ParseFloats(a, 3, v, e)) {
        if (e.empty()) e = "usage: scroll-screen PX PY NOTCHES";
        return false;
    }
    Queue(Kind::Move, {v[0], v[1]}, r.pointer);
    engine::Input::QueueScroll({0, v[2]});
    OneFrame(r);
    return true;
}

bool PointerDevice(const Args& a, ScriptRunner& r, std::string& e) {
    if (a.size() == 1 && a[0] == "touch") r.pointer = engine::PointerKind::Touch;
    else if (a.size() == 1 && a[0] == "mouse") r.pointer = engine::PointerKind::Mouse;
    else {
        e = "usage: pointer touch|mouse";
        return false;
    }
    return true;
}

struct PointerCommands {
    PointerCommands() {
        ScriptRunner::RegisterCommand("press", WorldCommand(Kind::Down, "usage: press X Y"));
        ScriptRunner::RegisterCommand("move", WorldCommand(Kind::Move, "usage: move X Y"));
        ScriptRunner::RegisterCommand("release", WorldCommand(Kind::Up, "usage: release [X Y]"));
        ScriptRunner::RegisterCommand("press-screen",
                                      ScreenCommand(Kind::Down, "usage: press-screen PX PY"));
        ScriptRunner::RegisterCommand("move-screen",
                                      ScreenCommand(Kind::Move, "usage: move-screen PX PY"));
        ScriptRunner::RegisterCommand("release-screen",
                                      ScreenCommand(Kind::Up, "usage: release-screen [PX PY]"));
        ScriptRunner::RegisterCommand("drag", Drag);
        ScriptRunner::RegisterCommand("scroll-screen", ScrollScreen);
        ScriptRunner::RegisterCommand("pointer", PointerDevice);
    }
};
PointerCommands g_pointerCommands;

}  // namespace
}  // namespace app
