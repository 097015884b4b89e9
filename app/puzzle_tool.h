// PuzzleTool: the player's board commands, run instead of the game:
//   pinstring --build-level SOURCE --out DIR [--name NAME] [--number N] [--root DIR]
//   pinstring --solve SCENE
//   pinstring --generate SEED --difficulty D --out DIR
#pragma once

#include <string>

namespace app {

class PuzzleTool {
public:
    PuzzleTool() = delete;
    // True when argv asks for a board command; `status` is then the process's exit status.
    static bool Run(int argc, char** argv, int& status);

private:
    static bool Dispatch(const std::string& cmd, int argc, char** argv, int& status);
};

}  // namespace app
