// VelaNativeSdk: the stand-in for the native half of the publishing SDK. After start-up it tells
// the event system once that the SDK is ready ("OnVelaReady" to the object "VelaEventSystem"),
// as the real native side does, so whatever waits for the SDK's ready event can go on.
#pragma once

namespace Corvane::Plugins::Vela {

class VelaNativeSdk {
  public:
    struct Settings {
        // Seconds after start-up (unscaled frame time) before the ready message goes out.
        double readyDelaySeconds = 0.5;
        // False keeps the native side silent (a build that tests the no-SDK paths).
        bool sendReady = true;
    };
    static Settings& settings();

    // Adds the stand-in's frame system to the frame loop (from EngineRuntime::Init).
    static void Install();

    // Whether "OnVelaReady" has been delivered in this run.
    static bool readySent();
    // Back to "not started": the next frames count the delay again (tests; the frame loop's
    // reset to frame zero does the same).
    static void Reset();
};

}  // namespace Corvane::Plugins::Vela
