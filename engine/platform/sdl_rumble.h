// The seam between haptics and SDL: rumble every connected game controller. Does nothing unless
// the application has initialised SDL's game-controller subsystem; never initialises SDL itself.
#pragma once

#include <cstdint>

namespace engine {

// Strengths in [0, 1] for the low- and high-frequency motors. Returns how many controllers
// accepted the rumble (0 without SDL's game-controller subsystem or without controllers).
// Main thread only, like the rest of SDL's event-driven state.
int RumbleGameControllers(float lowFrequency, float highFrequency, uint32_t durationMs);

// Closes the controllers opened for rumbling (at shutdown, before SDL_Quit).
void CloseRumbleControllers();

}  // namespace engine
