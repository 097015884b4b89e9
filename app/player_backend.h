// PlayerBackend: what the player draws into and reads events from — a window, or an off-screen
// target in headless runs. The renderer registers the backends; the player picks one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace app {

struct PlayerOptions;

class PlayerBackend {
public:
    virtual ~PlayerBackend() = default;
    // Opens the window or target; false with a one-line reason (e.g. no display).
    virtual bool Open(const PlayerOptions& options, std::string& error) = 0;
    // Called before each frame: pumps window events into Input; false when the window was closed.
    virtual bool PumpEvents() { return true; }
    virtual void Close() {}

    using Factory = std::function<std::unique_ptr<PlayerBackend>()>;
    static void RegisterWindow(Factory factory);
    static void RegisterHeadless(Factory factory);
    static std::unique_ptr<PlayerBackend> CreateWindow();    // null when none is built in
    static std::unique_ptr<PlayerBackend> CreateHeadless();  // null when none is built in
};

}  // namespace app
