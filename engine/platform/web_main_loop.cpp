// MainLoop in a browser page: requestAnimationFrame calls one step per displayed frame.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <utility>

#include "engine/core/time.h"
#include "engine/platform/main_loop.h"

namespace engine {
namespace {

struct PagedLoop {
    std::function<bool()> step;
    std::function<int()> finish;
};
bool g_paced = false;

void PageFrame(void* arg) {
    auto* loop = static_cast<PagedLoop*>(arg);
    if (loop->step()) return;
    emscripten_cancel_main_loop();
    g_paced = false;
    int code = loop->finish();
    delete loop;
    std::fflush(stdout);
    // The page stays; there is nothing left to run in it.
    EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
}

}  // namespace

int MainLoop::Run(std::function<bool()> step, std::function<int()> finish, bool hostPaced) {
    if (!hostPaced) {
        while (step()) {
        }
        return finish();
    }
    g_paced = true;
    // fps 0: the browser's own frame rate. simulate_infinite_loop: Main stops here for good.
    emscripten_set_main_loop_arg(&PageFrame, new PagedLoop{std::move(step), std::move(finish)}, 0, 1);
    return 0;
}

bool MainLoop::pacedByHost() { return g_paced; }

}  // namespace engine

// The game's clock (unscaled seconds since the first frame) for scripts in the page: a test
// drives the page's pointer by it.
extern "C" EMSCRIPTEN_KEEPALIVE double pinstring_time() { return engine::Time::unscaledTime; }

#endif
