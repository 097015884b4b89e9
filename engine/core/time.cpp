// Game time and clocks.
#include "engine/core/time.h"

#include <chrono>

namespace engine {

// Puts the shared clock fields back to the values they are initialised with in Time, and reads the
// steady clock as seconds for RealClock.
void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = realtimeSinceStartup = 0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    timeScale = 1;
    frameCount = 0;
    inFixedTimeStep = false;
}

double RealClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
