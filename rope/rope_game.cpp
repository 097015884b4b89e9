// RopeGame: the installed game and the plain silent default.
#include "rope/rope_game.h"

namespace {
RopeGame g_plain;
RopeGame* g_installed = nullptr;
}  // namespace

RopeGame& RopeGame::Current() { return g_installed ? *g_installed : g_plain; }
void RopeGame::Install(RopeGame* game) { g_installed = game; }
RopeGame* RopeGame::Installed() { return g_installed; }
