// Monkey: a seeded random player for soak runs (--monkey SEED --events N). It taps interactive UI
// and colliders, drags rope handles around pins and into docks or anywhere, and presses back,
// finding its targets in whatever scenes are loaded, and checks as it goes that every rope at
// rest is docked or back at its anchor.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace app {

class Monkey {
public:
    Monkey(uint32_t seed, int events);

    // Call before each frame: queues that frame's input. False once every event was played and
    // the game was given time to settle; the run is over then.
    bool Step();

    // The game asked to quit (its quit button); counted in the summary.
    void NoteQuit() { ++quits_; }
    // Takes the closing figures (objects, memory). Call once the run is over.
    void Finish();

    int eventsPlayed() const { return played_; }
    int framesRun() const { return frames_; }
    // Ropes found away from their anchor and from any dock while at rest (one line each).
    const std::vector<std::string>& violations() const { return violations_; }
    // "monkey: seed 7, 500 events (...), 9000 frames, 0 problems, objects 80 -> 80, memory 61 -> 62 MiB"
    std::string Summary() const;

    // Resident memory of this process in KiB (0 where it cannot be read).
    static long ResidentKiB();

private:
    using FrameStep = std::function<void()>;
    void Plan();
    void PlanTap(engine::Vec2 pixel);
    void PlanDrag(std::vector<engine::Vec2> waypoints);
    void PlanIdle(int frames);
    void CheckRopesAtRest();
    bool AllRopesAtRest() const;

    bool PickUiTarget(engine::Vec2& pixel);
    bool PickColliderTarget(engine::Vec2& pixel);
    bool PickRopeDrag(std::vector<engine::Vec2>& waypoints);
    engine::Vec2 RandomPixel();
    float Uniform(float lo, float hi);
    int UniformInt(int lo, int hi);

    std::mt19937 random_;
    uint32_t seed_;
    int events_;
    int played_ = 0;
    int frames_ = 0;
    int settleFrames_ = 0;
    bool pointerHeld_ = false;
    std::deque<FrameStep> steps_;
    std::vector<std::string> violations_;
    std::set<std::string> reported_;
    int taps_ = 0, drags_ = 0, backs_ = 0, quits_ = 0;
    bool finished_ = false;
    size_t objectsAtStart_ = 0, objectsAtEnd_ = 0;
    long memoryAtStart_ = 0, memoryAtEnd_ = 0;
};

}  // namespace app
