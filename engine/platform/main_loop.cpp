// MainLoop: the plain loop; in a browser page, the page's animation frames (web_main_loop.cpp).
#include "engine/platform/main_loop.h"

#ifndef __EMSCRIPTEN__

namespace engine {

int MainLoop::Run(std::function<bool()> step, std::function<int()> finish, bool /*hostPaced*/) {
    while (step()) {
    }
    return finish();
}

bool MainLoop::pacedByHost() { return false; }

}  // namespace engine

#endif
