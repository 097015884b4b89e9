// FrameTimes: the player's --frame-times FILE. After every frame one JSON line:
//   {"frame": N, "ms": 3.2, "update": .., "physics": .., "layout": .., "raster": .., "draw": ..,
//    "rss_mib": 84.2, "moment": "drag"}
// "ms" is the main thread's time for the whole frame, the phases split it (engine::FrameProfile).
// "moment" says what the frame was doing: "press", "release" and "drag" from the pointer on the
// board ("tap" when the press was on a UI control), "win" on the frame a level is won, "load" from an `open-level` command until the level is shown, or
// whatever a script's `moment NAME` command set (cleared by `moment` alone). Absent otherwise.
// "rss_mib" is the process's resident memory after the frame. "art" (present when there is any)
// lists the art the frame rasterised or read back from disk itself, "path WxH" each.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace app {

class FrameTimes {
public:
    FrameTimes();
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    bool Open(const std::string& path, std::string& error);
    // Writes the line of the frame that just ran.
    void WriteFrame(int frame);

    // Labels set by script commands.
    static void SetScriptMoment(const std::string& moment);
    static void SetLoading(bool loading);

private:
    struct WinWatch;
    std::FILE* file_ = nullptr;
    std::unique_ptr<WinWatch> win_;
    bool pressOnUi_ = false;
};

}  // namespace app
