// FrameLoop: one frame in the fixed order of the engine; subsystems plug in as FrameSystems.
//
// Order: clock → BeginFrame systems (scene operations, input, network) → Start → fixed steps
// (0..n by accumulator: FixedUpdate, FixedStep systems = physics and triggers, FixedStep
// coroutines) → Start → Update → coroutines → LateUpdate → Render systems (OnGUI included) →
// end-of-frame coroutines → EndFrame systems (preference flush) → deferred destroys.
#pragma once

#include <vector>

#include "engine/core/time.h"

namespace engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
};

class FrameLoop {
public:
    static FrameLoop& Get();

    // The loop reads time from this clock; a VirtualClock is advanced one step per Frame().
    void SetClock(Clock* clock);
    Clock* clock() const { return clock_; }

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);

    // Runs one frame.
    void Frame();
    // Back to frame zero: time, accumulator and clock start (systems stay registered).
    void Reset();

    double accumulator() const { return accumulator_; }

private:
    FrameLoop();
    std::vector<FrameSystem*> systems_;
    Clock* clock_ = nullptr;
    VirtualClock defaultClock_;
    double last_ = 0;
    double start_ = 0;
    bool started_ = false;
    double accumulator_ = 0;
    double time_ = 0;
    double fixedTime_ = 0;
};

}  // namespace engine
