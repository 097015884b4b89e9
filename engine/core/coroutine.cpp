// The coroutine scheduler.
#include "engine/core/coroutine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// Runs coroutines as Routine entries that the scheduler owns. Start runs the first step at once;
// each co_await leaves a WaitCondition in the coroutine's promise, and Tick resumes the routines
// whose condition Ready accepts for that phase. Finishing and stopping both go through
// FinishRoutine, which destroys the frame, marks the shared state done and wakes waiting parents.
// Finished entries stay in routines_ with a null handle until Compact removes them, so code higher
// up the stack can still refer to them.
CoroutineScheduler& CoroutineScheduler::Current() {
    static CoroutineScheduler scheduler;
    return scheduler;
}

namespace detail {
void WaitAwaitable::await_suspend(Coroutine::Handle h) {
    condition.setTick = 0;  // filled by the scheduler's tick below
    // Moved into the promise because that is where Ready looks for it. The frame is stamped at the
    // moment of suspension.
    h.promise().wait = std::move(condition);
    h.promise().wait.frame = Time::frameCount;
}
}  // namespace detail

detail::WaitAwaitable Seconds(double seconds) {
    WaitCondition c;
    c.kind = WaitKind::Seconds;
    // The deadline is fixed when Seconds is called, not when it is awaited: at time 10,
    // Seconds(0.5) gives 10.5.
    c.resumeAt = static_cast<double>(Time::time) + seconds;
    return {std::move(c)};
}

detail::WaitAwaitable SecondsRealtime(double seconds) {
    WaitCondition c;
    c.kind = WaitKind::SecondsRealtime;
    c.resumeAt = static_cast<double>(Time::realtimeSinceStartup) + seconds;
    return {std::move(c)};
}

namespace {
detail::WaitAwaitable Simple(WaitKind kind) {
    WaitCondition c;
    c.kind = kind;
    return {std::move(c)};
}
}  // namespace

detail::WaitAwaitable NextFrame() { return Simple(WaitKind::NextFrame); }

detail::WaitAwaitable Until(std::function<bool()> pred) {
    WaitCondition c;
    c.kind = WaitKind::Until;
    c.predicate = std::move(pred);
    return {std::move(c)};
}

detail::WaitAwaitable While(std::function<bool()> pred) {
    WaitCondition c;
    c.kind = WaitKind::While;
    c.predicate = std::move(pred);
    return {std::move(c)};
}

detail::WaitAwaitable EndOfFrame() { return Simple(WaitKind::EndOfFrame); }
detail::WaitAwaitable FixedStep() { return Simple(WaitKind::FixedStep); }

detail::WaitAwaitable operator co_await(const CoroutineHandle& handle) {
    WaitCondition c;
    c.kind = WaitKind::Routine;
    // An empty handle gets a state that is already done, so the caller still suspends but carries
    // on at the next Update tick.
    c.routine = handle.state() ? handle.state() : std::make_shared<CoroutineState>(CoroutineState{0, true});
    return {std::move(c)};
}

bool Coroutine::await_suspend(Handle caller) {
    auto& scheduler = CoroutineScheduler::Current();
    // The child takes over the frame and runs its first step inside this call, under the owner of
    // the routine now running.
    CoroutineHandle child = scheduler.StartNested(std::move(*this), scheduler.current_);
    if (child.done()) return false;  // finished in its first step: carry on at once
    WaitCondition c;
    c.kind = WaitKind::Routine;
    // The shared state outlives the child's Routine entry, so the parent can still check it after
    // the child has been removed.
    c.routine = child.state();
    c.frame = Time::frameCount;
    caller.promise().wait = std::move(c);
    return true;
}

CoroutineHandle CoroutineScheduler::Start(Coroutine coroutine, Behaviour* owner) {
    if (!coroutine.valid()) return {};
    auto r = std::make_unique<Routine>();
    r->handle = coroutine.Release();
    r->state = std::make_shared<CoroutineState>();
    r->state->id = nextId_++;
    r->owner = owner;
    // Remembers that there was an owner, which tells a routine started without one from a routine
    // whose owner has since been destroyed.
    r->hasOwner = owner != nullptr;
    CoroutineHandle handle(r->state);
    // The first step may start more routines and make the vector reallocate. The Routine itself
    // lives on the heap, so this pointer stays good.
    Routine* raw = r.get();
    routines_.push_back(std::move(r));
    Resume(*raw);
    return handle;
}

CoroutineHandle CoroutineScheduler::StartNested(Coroutine coroutine, Routine* parent) {
    Behaviour* owner = parent && parent->hasOwner ? parent->owner.get() : nullptr;
    // The parent's owner is gone, so the child is not started; its frame is destroyed along with
    // the coroutine parameter.
    if (parent && parent->hasOwner && !owner) return {};
    return Start(std::move(coroutine), owner);
}

void CoroutineScheduler::Resume(Routine& r) {
    if (!r.handle || r.stopRequested) {
        FinishRoutine(r);
        return;
    }
    // Resumes nest when a step starts or wakes another routine, so the previous one is put back
    // afterwards.
    Routine* previous = current_;
    current_ = &r;
    r.running = true;
    r.handle.resume();
    r.running = false;
    current_ = previous;
    if (r.handle.done() || r.stopRequested) {
        FinishRoutine(r);
    } else {
        // Stamped after the step returns. A wait set in tick 8 is refused for the rest of tick 8
        // and can first pass in tick 9.
        r.handle.promise().wait.setTick = tick_;
    }
}

void CoroutineScheduler::FinishRoutine(Routine& r) {
    if (r.running) {  // stopped from inside itself: finish once its step returns
        r.stopRequested = true;
        return;
    }
    if (r.handle) {
        // An exception ends here as a log line. It does not reach a waiting parent, which carries
        // on as if the child had finished normally.
        if (r.handle.done() && r.handle.promise().exception) {
            try {
                std::rethrow_exception(r.handle.promise().exception);
            } catch (const std::exception& e) {
                Log::Error(std::string("Coroutine failed: ") + e.what());
            } catch (...) {
                Log::Error("Coroutine failed with an unknown exception");
            }
        }
        // Destroying the frame runs the destructors of the coroutine's locals. The null handle
        // then marks the entry for Compact.
        r.handle.destroy();
        r.handle = {};
    }
    // Parents are woken only on the first pass to get this far.
    if (r.state->done) return;
    r.state->done = true;
    // A parent waiting on this routine carries on in the same frame.
    for (size_t i = 0; i < routines_.size(); ++i) {
        // Walked by index because Resume below can add routines to the vector.
        Routine* p = routines_[i].get();
        if (p->handle && !p->running && !p->stopRequested && p->handle.promise().wait.kind == WaitKind::Routine &&
            p->handle.promise().wait.routine == r.state) {
            // Cleared before resuming, so the old wait cannot match a second time.
            p->handle.promise().wait = {};
            Resume(*p);
        }
    }
}

void CoroutineScheduler::Stop(const CoroutineHandle& handle) {
    if (!handle.state()) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (r->state == handle.state()) {
            // If the routine is stopping itself, FinishRoutine returns early and Resume completes
            // the stop once the step ends. Parents waiting on a stopped routine are woken as well.
            r->stopRequested = true;
            FinishRoutine(*r);
            return;
        }
    }
}

// Also ends routines whose owner no longer exists, whichever behaviour that was.
void CoroutineScheduler::StopAll(const Behaviour* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (r->hasOwner && r->handle && (r->owner.get() == owner || !r->owner.get())) {
            if (r->owner.get() && r->owner.get() != owner) continue;
            r->stopRequested = true;
            FinishRoutine(*r);
        }
    }
}

void CoroutineScheduler::StopAllOwnedBy(const std::vector<const Behaviour*>& owners) {
    if (owners.empty() || routines_.empty()) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (!r->hasOwner || !r->handle) continue;
        const Behaviour* o = r->owner.get();
        // A destroyed owner counts as a match, so its routines go without being listed.
        if (!o || std::find(owners.begin(), owners.end(), o) != owners.end()) {
            r->stopRequested = true;
            FinishRoutine(*r);
        }
    }
}

bool CoroutineScheduler::Ready(const Routine& r, Phase phase) const {
    const WaitCondition& w = r.handle.promise().wait;
    // Without this, a routine resumed in this tick could pass again before the tick is over.
    if (w.setTick >= tick_) return false;  // set during this very tick
    switch (phase) {
        case Phase::EndOfFrame:
            return w.kind == WaitKind::EndOfFrame;
        case Phase::FixedStep:
            return w.kind == WaitKind::FixedStep;
        case Phase::Update:
            break;
    }
    // Timed and predicate waits need a later frame too, so even Seconds(0) gives up the rest of
    // the current one.
    bool laterFrame = Time::frameCount > w.frame;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::Seconds:
            // The small margin absorbs rounding: with a deadline of 10.5, a time of 10.4999995 is
            // accepted.
            return laterFrame && static_cast<double>(Time::time) >= w.resumeAt - 1e-6;
        case WaitKind::SecondsRealtime:
            return laterFrame && static_cast<double>(Time::realtimeSinceStartup) >= w.resumeAt - 1e-6;
        case WaitKind::Until:
            // An empty predicate never satisfies Until, whereas While treats it as false and
            // resumes in the next frame.
            return laterFrame && w.predicate && w.predicate();
        case WaitKind::While:
            return laterFrame && !(w.predicate && w.predicate());
        case WaitKind::Routine:
            // Parents are normally woken by FinishRoutine; this catches a wait on a routine that
            // was already done when the wait began.
            return !w.routine || w.routine->done;
        default:
            return false;
    }
}

void CoroutineScheduler::Tick(Phase phase) {
    ++tick_;
    // Routines started during this tick lie beyond count and are left for the next one. The second
    // bound in the loop covers a list that shrinks on the way.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (!r->handle || r->running || r->stopRequested) continue;
        if (r->hasOwner) {
            Behaviour* owner = r->owner.get();
            // Checked in every phase, before the wait itself, so a routine with a destroyed or
            // inactive owner is stopped rather than resumed.
            if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
                r->stopRequested = true;
                FinishRoutine(*r);
                continue;
            }
        }
        if (Ready(*r, phase)) {
            // Reset first, because the step about to run writes its next wait into the same place.
            r->handle.promise().wait = {};
            Resume(*r);
        }
    }
    // A tick made from inside a routine must not compact, since Resume further up the stack still
    // uses its Routine entry.
    if (!current_) Compact();
}

// Handles held elsewhere stay usable, as they share the CoroutineState and not the Routine.
void CoroutineScheduler::Compact() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<Routine>& r) { return !r->handle && !r->running; }),
                    routines_.end());
}

CoroutineScheduler::~CoroutineScheduler() { Clear(); }

void CoroutineScheduler::Clear() {
    // A frame's destructors may start or stop routines; take the list first so they see an
    // empty scheduler, and go round again for whatever they started.
    while (!routines_.empty()) {
        std::vector<std::unique_ptr<Routine>> routines;
        routines.swap(routines_);
        current_ = nullptr;
        for (auto& r : routines) {
            // Set directly instead of through FinishRoutine, so outside handles read as done but
            // no waiting parent is resumed.
            r->state->done = true;
            if (r->handle) r->handle.destroy();
            r->handle = {};
        }
    }
    current_ = nullptr;
}

size_t CoroutineScheduler::runningCount() const {
    // Counts routines that still have a frame, waiting ones included; finished entries not yet
    // compacted are left out.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                              [](const std::unique_ptr<Routine>& r) { return r->handle != nullptr; }));
}

}  // namespace engine
