// FrameProfile: per-phase accumulators of the frame being run, kept for the thread running it.
#include "engine/core/frame_profile.h"

#include <algorithm>

namespace engine {
namespace {

struct State {
    FrameProfile::Frame current, last;
    bool rendering = false;
    double rasterOutsideRender = 0;
};
thread_local int t_depth[FrameProfile::kPhaseCount] = {};
thread_local bool t_frameThread = false;  // the thread that runs the frames

State& S() {
    static State s;
    return s;
}

}  // namespace

const FrameProfile::Frame& FrameProfile::last() { return S().last; }

void FrameProfile::Begin() {
    State& s = S();
    t_frameThread = true;
    s.current = {};
    s.rendering = false;
    s.rasterOutsideRender = 0;
}

void FrameProfile::SetRendering(bool rendering) { S().rendering = rendering; }

bool FrameProfile::Enter(Phase phase) { return t_depth[phase]++ == 0; }
void FrameProfile::Leave(Phase phase) { --t_depth[phase]; }

void FrameProfile::End(double totalMs, double physicsMs, double renderMs) {
    State& s = S();
    Frame& f = s.current;
    f.ms = totalMs;
    f.phase[Physics] = physicsMs;
    // Layout and raster are measured inside the other phases; draw is what is left of render
    // (art rasterised before the render phase, by a Start or an Update, is not render's).
    f.phase[Draw] = std::max(0.0, renderMs - f.phase[Layout] - (f.phase[Raster] - s.rasterOutsideRender));
    f.phase[Update] = std::max(0.0, totalMs - physicsMs - renderMs - s.rasterOutsideRender);
    s.last = f;
}

void FrameProfile::Add(Phase phase, double ms) {
    if (!t_frameThread) return;  // a worker's time is not the frame's
    State& s = S();
    s.current.phase[phase] += ms;
    if (phase == Raster && !s.rendering) s.rasterOutsideRender += ms;
}

void FrameProfile::NoteRaster(const std::string& name, int width, int height) {
    if (!t_frameThread) return;
    S().current.rasterised.push_back(name + " " + std::to_string(width) + "x" + std::to_string(height));
}

const char* FrameProfile::Name(Phase phase) {
    switch (phase) {
        case Update: return "update";
        case Physics: return "physics";
        case Layout: return "layout";
        case Raster: return "raster";
        case Draw: return "draw";
        default: return "?";
    }
}

}  // namespace engine
