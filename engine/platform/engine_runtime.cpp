// Standard frame systems: scene operations first, network polling, and the preference flush.
#include "engine/platform/engine_runtime.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/net/web_request.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Plugs the engine's per-frame work into the shared FrameLoop and drives it until a quit request,
// a frame limit or the callback ends the run. Init registers the four systems defined here, lets
// physics, pointer routing, rendering and UI install themselves, then runs the installers queued
// by other layers. Run does not call Shutdown, which is a separate step for the quit broadcast,
// the listeners and the last preference save.
std::vector<std::function<void()>>& Installers() {
    static std::vector<std::function<void()>> installers;
    return installers;
}

class SceneOperationsSystem : public FrameSystem {
public:
    int order() const override { return -100; }
    void BeginFrame() override { SceneManager::Update(); }
};

class InputSystem : public FrameSystem {
public:
    int order() const override { return -50; }
    void BeginFrame() override { Input::BeginFrame(); }
};

class NetworkSystem : public FrameSystem {
public:
    int order() const override { return 10; }
    void BeginFrame() override { WebRequest::PollAll(); }
};

class PreferencesFlushSystem : public FrameSystem {
public:
    int order() const override { return 100; }
    void EndFrame() override { Preferences::FlushIfDirty(); }
};

// The loop is given plain pointers to these, so they have static storage rather than being locals
// of Init.
SceneOperationsSystem g_scenes;
InputSystem g_input;
NetworkSystem g_network;
PreferencesFlushSystem g_preferences;

}  // namespace

void EngineRuntime::Init() {
    FrameLoop& loop = FrameLoop::Get();
    loop.AddSystem(&g_scenes);
    loop.AddSystem(&g_input);
    loop.AddSystem(&g_network);
    loop.AddSystem(&g_preferences);
    PhysicsSystem::Install();
    PointerRouter::Install();
    RenderSystem::Install();
    UiSystem::Install();
    // An installer added after this loop waits for the next Init call.
    for (auto& install : Installers()) install();
}

int EngineRuntime::Run(int maxFrames, const std::function<bool()>& afterFrame) {
    FrameLoop& loop = FrameLoop::Get();
    int frames = 0;
    // Under a VirtualClock frames are not paced and follow each other without sleeping.
    bool realtime = !dynamic_cast<VirtualClock*>(loop.clock());
    auto next = std::chrono::steady_clock::now();
    while (!Application::quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        loop.Frame();
        ++frames;
        if (afterFrame && !afterFrame()) break;
        if (realtime && Application::targetFrameRate > 0) {
            // At a target of 60 the step is 1000000 / 60 = 16666 microseconds. Stepping from the
            // last deadline keeps small oversleeps from adding up, and a late frame resets the
            // deadline to now, so no burst of catch-up frames follows.
            next += std::chrono::microseconds(1000000 / Application::targetFrameRate);
            auto now = std::chrono::steady_clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else next = now;
        }
    }
    return frames;
}

void EngineRuntime::Shutdown() {
    // The broadcast and the listeners come before the save, so preferences they write are included
    // in it.
    World::Get().BroadcastApplicationQuit();
    Application::NotifyQuitting();
    Preferences::Save();
    Preferences::Flush();
    // Routines still waiting are over: their frames (and what their locals hold) go now, while
    // everything they may touch still exists.
    CoroutineScheduler::Current().Clear();
}

void EngineRuntime::AddInstaller(std::function<void()> install) { Installers().push_back(std::move(install)); }

// Queued installers are kept, and Application::Reset is not called here.
void EngineRuntime::ResetForTests() {
    SceneManager::Reset();
    Input::Reset();
    UiSystem::ResetState();
    World::Get().Reset();
    FrameLoop::Get().SetClock(nullptr);
    FrameLoop::Get().Reset();
    Prefab::ClearCache();
}

}  // namespace engine
