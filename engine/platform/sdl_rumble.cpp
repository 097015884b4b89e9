// Game-controller rumble through SDL. Controllers are opened on first use and kept open (closing
// one stops its rumble); a controller that was unplugged is closed and forgotten.
#include "engine/platform/sdl_rumble.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<SDL_GameController*>& OpenControllers() {
    static std::vector<SDL_GameController*> controllers;
    return controllers;
}

Uint16 Strength(float f) {
    return static_cast<Uint16>(std::clamp(f, 0.0f, 1.0f) * 65535.0f);
}

}  // namespace

int RumbleGameControllers(float lowFrequency, float highFrequency, uint32_t durationMs) {
    auto& open = OpenControllers();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // SDL was shut down (or never started this subsystem): the handles are gone with it.
        open.clear();
        return 0;
    }
    std::erase_if(open, [](SDL_GameController* c) {
        if (SDL_GameControllerGetAttached(c)) return false;
        SDL_GameControllerClose(c);
        return true;
    });
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool known = std::any_of(open.begin(), open.end(), [id](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        if (known) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) open.push_back(c);
    }
    int rumbled = 0;
    for (SDL_GameController* c : open) {
        if (SDL_GameControllerRumble(c, Strength(lowFrequency), Strength(highFrequency),
                                     durationMs) == 0) {
            ++rumbled;
        }
    }
    return rumbled;
}

void CloseRumbleControllers() {
    auto& open = OpenControllers();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (SDL_GameController* c : open) SDL_GameControllerClose(c);
    }
    open.clear();
}

}  // namespace engine
