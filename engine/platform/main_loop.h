// MainLoop: who calls the frames. A native process loops itself; a browser page cannot block,
// so there the page's animation frames call one step each.
#pragma once

#include <functional>

namespace engine {

class MainLoop {
public:
    // Calls step until it returns false, then finish, and returns finish's result. With
    // hostPaced in a browser page, the browser calls step once per animation frame instead and
    // this does not return (finish runs when step returns false). Everywhere else (natively,
    // and a headless run under node) the steps run back to back.
    static int Run(std::function<bool()> step, std::function<int()> finish, bool hostPaced);

    // True while the browser paces the frames: nothing may sleep to pace them.
    static bool pacedByHost();
};

}  // namespace engine
