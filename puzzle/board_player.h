// BoardPlayer: plays a level scene by a solution script with the real rope code, in-process, in a
// headless world of its own: the scene's camera and its "Level" (board and ropes) only, no level
// UI, menu or services, on the virtual clock at 1080x1920. The world it plays in replaces every
// object of the current one, so it is for tools and tests (the solver's and the generator's
// checks), never for a running game.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/json.h"

namespace puzzle {

class BoardPlayer {
public:
    struct Result {
        bool won = false;   // the win checker announced the win
        int frames = 0;     // frames played
        std::string error;  // a script line it could not run
        // Per rope (scene order): docked, and the board pins its docked rope lies round.
        std::vector<bool> docked;
        std::vector<std::vector<std::string>> wrapped;
    };

    BoardPlayer() = delete;

    // Script lines: press X Y, move X Y, release [X Y] (world units), frames N; comments,
    // expect-log and other lines are skipped. Each pointer line lets one frame run.
    static Result Play(const engine::Json& scene, const std::string& script);
    // The scene cut down to what the rope core plays: camera and Level, no flow components.
    static engine::Json Playable(const engine::Json& scene);
};

}  // namespace puzzle
