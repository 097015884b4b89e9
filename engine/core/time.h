// Game time: the frame clock the loop advances, real or virtual.
#pragma once

namespace engine {

// Read by game code; written only by the frame loop (and by tests that drive it).
struct Time {
    static inline float time = 0;                // game time at the start of this frame, seconds
    static inline float deltaTime = 0;           // game time since the previous frame
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;  // the fixed physics step
    static inline float fixedTime = 0;           // game time of the current fixed step
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // one slow frame advances at most this much
    static inline float timeScale = 1;
    static inline float realtimeSinceStartup = 0;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset();
};

// Where the loop reads the passing of time from.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;  // seconds since an arbitrary start
};

// Wall-clock time (steady).
class RealClock : public Clock {
public:
    double Now() override;
};

// Advances exactly one step per frame, so headless runs repeat exactly.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() override { return now_; }
    void Advance() { now_ += step_; }
    void Advance(double seconds) { now_ += seconds; }
    double step() const { return step_; }

private:
    double step_;
    double now_ = 0;
};

}  // namespace engine
