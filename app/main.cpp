// pinstring: the game.
#include "app/player.h"

int main(int argc, char** argv) { return app::Player::Main(argc, argv); }
