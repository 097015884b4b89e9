// FrameProfile: where the main thread's time goes within one frame. The frame loop times its own
// phases (update, physics, render); the UI layout pass and art rasterisation add their time as
// they run, so the render phase splits into layout, raster and draw. Work done on other threads
// (art rasterised by a worker) is not counted.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine {

class FrameProfile {
public:
    enum Phase { Update, Physics, Layout, Raster, Draw, kPhaseCount };
    struct Frame {
        double ms = 0;                   // the whole frame
        double phase[kPhaseCount] = {};  // milliseconds per phase
        // The art the frame's thread rasterised (or read back from disk), "name WxH" each.
        std::vector<std::string> rasterised;
    };

    // The last finished frame.
    static const Frame& last();
    // Called by the frame loop.
    static void Begin();
    static void SetRendering(bool rendering);
    static void End(double totalMs, double physicsMs, double renderMs);
    // Adds time to a phase of the current frame (only on the thread that runs the frames).
    static void Add(Phase phase, double ms);
    // Notes a raster made on the current frame's thread (workers' are not the frame's).
    static void NoteRaster(const std::string& name, int width, int height);
    static const char* Name(Phase phase);

private:
    static bool Enter(Phase phase);
    static void Leave(Phase phase);

public:

    // Times a block into a phase.
    class Scope {
    public:
        // Nested scopes of one phase count once.
        explicit Scope(Phase phase) : phase_(phase), outer_(Enter(phase)) {
            if (outer_) start_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (!outer_) return;
            Leave(phase_);
            Add(phase_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Phase phase_;
        bool outer_;
        std::chrono::steady_clock::time_point start_;
    };
};

}  // namespace engine
