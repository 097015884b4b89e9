// pinstring: the game, and its board commands.
#include "app/player.h"
#include "app/puzzle_tool.h"

int main(int argc, char** argv) {
    if (int status = 0; app::PuzzleTool::Run(argc, argv, status)) return status;
    return app::Player::Main(argc, argv);
}
