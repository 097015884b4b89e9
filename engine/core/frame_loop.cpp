// The frame loop.
#include "engine/core/frame_loop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/coroutine.h"
#include "engine/core/frame_profile.h"
#include "engine/core/world.h"

namespace engine {

// Advances the game by one frame per Frame call: it reads the clock, publishes the Time values,
// then drives the world, the registered systems and the coroutine scheduler in a fixed order.
// Scaled time collects in accumulator_ and is spent in whole fixed steps before the single Update.
// SetClock and Reset clear started_, so the next frame takes its reference point afresh.
FrameLoop& FrameLoop::Get() {
    static FrameLoop loop;
    return loop;
}

FrameLoop::FrameLoop() : clock_(&defaultClock_) {}

void FrameLoop::SetClock(Clock* clock) {
    clock_ = clock ? clock : &defaultClock_;
    // Readings of the new clock need not relate to last_, so the next Frame must set last_ and
    // start_ again.
    started_ = false;
}

void FrameLoop::AddSystem(FrameSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    systems_.push_back(system);
    // Stable, so systems of equal order keep the order in which they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](FrameSystem* a, FrameSystem* b) { return a->order() < b->order(); });
}

void FrameLoop::RemoveSystem(FrameSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void FrameLoop::Reset() {
    started_ = false;
    accumulator_ = 0;
    time_ = 0;
    fixedTime_ = 0;
    Time::Reset();
}

void FrameLoop::Frame() {
    if (auto* v = dynamic_cast<VirtualClock*>(clock_)) v->Advance();
    double now = clock_->Now();
    if (!started_) {
        started_ = true;
        start_ = now;
        // The first frame advances one fixed step's worth, as if the previous frame had just ended.
        last_ = now - (dynamic_cast<VirtualClock*>(clock_) ? static_cast<VirtualClock*>(clock_)->step() : Time::fixedDeltaTime);
    }
    // A clock that steps backwards counts as no time passed.
    double raw = std::max(0.0, now - last_);
    last_ = now;
    // Time above the cap is dropped, not caught up later, since last_ has already moved on; this
    // limits the fixed steps after a stall.
    double unscaled = std::min(raw, static_cast<double>(Time::maximumDeltaTime));
    double dt = unscaled * static_cast<double>(Time::timeScale);

    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(unscaled);
    Time::unscaledTime += static_cast<float>(unscaled);
    Time::realtimeSinceStartup = static_cast<float>(now - start_);
    time_ += dt;
    Time::time = static_cast<float>(time_);
    Time::deltaTime = static_cast<float>(dt);

    using Steady = std::chrono::steady_clock;
    auto ms = [](Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const Steady::time_point frameStart = Steady::now();
    FrameProfile::Begin();
    Steady::duration physics{}, render{};

    World& world = World::Get();
    auto& coroutines = CoroutineScheduler::Current();
    // Walks a copy, so adding or removing a system during the frame takes effect from the next
    // one.
    auto systems = systems_;
    for (auto* s : systems) s->BeginFrame();
    world.RunStarts();

    accumulator_ += dt;
    const double fixedDt = Time::fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. With a
    // step of 0.02 and 0.05 collected, two steps run and 0.01 stays for the next frame.
    while (accumulator_ + 1e-9 >= fixedDt) {
        const Steady::time_point stepStart = Steady::now();
        accumulator_ -= fixedDt;
        fixedTime_ += fixedDt;
        Time::inFixedTimeStep = true;
        Time::fixedTime = static_cast<float>(fixedTime_);
        Time::time = static_cast<float>(fixedTime_);
        Time::deltaTime = static_cast<float>(fixedDt);
        world.RunStarts();
        world.RunFixedUpdate();
        for (auto* s : systems) s->FixedStep(static_cast<float>(fixedDt));
        coroutines.Tick(CoroutineScheduler::Phase::FixedStep);
        Time::inFixedTimeStep = false;
        physics += Steady::now() - stepStart;
    }
    // The steps overwrote both values with fixed-step ones; Update and everything after it need
    // the frame's own.
    Time::time = static_cast<float>(time_);
    Time::deltaTime = static_cast<float>(dt);

    world.RunStarts();
    world.RunUpdate();
    // Ticked before LateUpdate, so that pass sees what the resumed routines changed.
    coroutines.Tick(CoroutineScheduler::Phase::Update);
    world.RunLateUpdate();
    const Steady::time_point renderStart = Steady::now();
    FrameProfile::SetRendering(true);
    for (auto* s : systems) s->Render();
    FrameProfile::SetRendering(false);
    render = Steady::now() - renderStart;
    coroutines.Tick(CoroutineScheduler::Phase::EndOfFrame);
    for (auto* s : systems) s->EndFrame();
    world.FlushDestroys();
    FrameProfile::End(ms(Steady::now() - frameStart), ms(physics), ms(render));
}

}  // namespace engine
