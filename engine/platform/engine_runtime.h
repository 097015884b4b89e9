// EngineRuntime: wires the engine's standard frame systems and runs frames until quit.
#pragma once

#include <functional>

namespace engine {

class Clock;

class EngineRuntime {
public:
    // Registers scene operations, network polling and the preference flush with the frame loop.
    // Safe to call more than once.
    static void Init();
    // Runs frames until Application::Quit() is called (or maxFrames frames, when positive).
    // `afterFrame` runs after each frame; returning false stops the loop.
    static int Run(int maxFrames = -1, const std::function<bool()>& afterFrame = nullptr);
    // What quitting does: OnApplicationQuit, the quitting listeners, a final preference save.
    static void Shutdown();
    // Lets a layer above the engine (the SDK's native stand-in, say) add its frame systems when
    // Init runs, without the engine knowing it. Installers must be safe to run more than once.
    static void AddInstaller(std::function<void()> install);
    // Tests: destroy all objects, pending scene operations and time, keep systems.
    static void ResetForTests();
};

}  // namespace engine
