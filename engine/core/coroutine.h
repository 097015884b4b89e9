// Timed sequences as C++20 coroutines: a method returning Coroutine may co_await Seconds(t),
// NextFrame(), Until(pred), While(pred), EndOfFrame(), FixedStep(), another Coroutine or a handle.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/compat.h"
#include "engine/core/object_ptr.h"

namespace engine {

class Behaviour;
class CoroutineScheduler;

// Shared state of a started coroutine; the handle returned by StartCoroutine points at it.
struct CoroutineState {
    uint64_t id = 0;
    bool done = false;     // finished, stopped, or its owner went away
};

class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::shared_ptr<CoroutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool done() const { return !state_ || state_->done; }
    bool running() const { return state_ && !state_->done; }
    uint64_t id() const { return state_ ? state_->id : 0; }
    const std::shared_ptr<CoroutineState>& state() const { return state_; }
    bool operator==(const CoroutineHandle& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<CoroutineState> state_;
};

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until, While, EndOfFrame, FixedStep, Routine };

struct WaitCondition {
    WaitKind kind = WaitKind::None;
    double resumeAt = 0;                   // Seconds: game time; SecondsRealtime: real time
    int frame = 0;                         // NextFrame: frame it was set on
    std::function<bool()> predicate;       // Until / While
    std::shared_ptr<CoroutineState> routine;  // Routine: wait until this one is done
    uint64_t setTick = 0;                  // scheduler tick when set: never resumed in the same tick
};

// A not-yet-started (or nested) coroutine. Move-only; it owns the frame until it is started.
class [[nodiscard]] Coroutine {
public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr exception;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Coroutine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // co_await on a Coroutine starts it under the current routine's owner and waits until it
    // finishes; one that finishes in its first step does not suspend the caller.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle caller);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// --- awaitables ---------------------------------------------------------------------------------
namespace detail {
struct WaitAwaitable {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (scaled); resumes in the first frame at or after it.
detail::WaitAwaitable Seconds(double seconds);
// Waits real seconds, unaffected by the time scale.
detail::WaitAwaitable SecondsRealtime(double seconds);
detail::WaitAwaitable NextFrame();
// Resumes in the first frame where pred() is true (checked once a frame, after Update).
// GCC 12 mishandles temporaries inside a co_await expression: a lambda whose captures own
// something (a shared_ptr, a string) must be named before the co_await, not written inline.
detail::WaitAwaitable Until(std::function<bool()> pred);
// Resumes in the first frame where pred() is false.
detail::WaitAwaitable While(std::function<bool()> pred);
// Resumes after this frame has been drawn.
detail::WaitAwaitable EndOfFrame();
// Resumes after the next fixed physics step.
detail::WaitAwaitable FixedStep();

// co_await a handle: waits until that routine is done.
detail::WaitAwaitable operator co_await(const CoroutineHandle& handle);

// Runs the started coroutines; the frame loop ticks it at its points of the frame.
class CoroutineScheduler {
public:
    enum class Phase { Update, EndOfFrame, FixedStep };

    CoroutineScheduler() = default;
    // Destroys the frames of the routines still running (their locals' destructors run).
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the first step at once, up to the first wait. The owner (may be null) stops it by
    // being destroyed or deactivated.
    CoroutineHandle Start(Coroutine coroutine, Behaviour* owner);
    void Stop(const CoroutineHandle& handle);
    void StopAll(const Behaviour* owner);
    // Stops the routines of every behaviour on an object that just became inactive or was destroyed.
    void StopAllOwnedBy(const std::vector<const Behaviour*>& owners);
    void Tick(Phase phase);
    // Stops every routine and destroys its frame, without resuming anything.
    void Clear();
    size_t runningCount() const;

    static CoroutineScheduler& Current();

private:
    friend class Coroutine;
    // Owns its coroutine frame: a routine that goes away destroys the frame with it.
    struct Routine {
        Routine() = default;
        Routine(const Routine&) = delete;
        Routine& operator=(const Routine&) = delete;
        ~Routine() {
            if (handle) handle.destroy();
        }
        Coroutine::Handle handle;
        std::shared_ptr<CoroutineState> state;
        ObjectPtr<Behaviour> owner;
        bool hasOwner = false;
        bool stopRequested = false;
        bool running = false;  // inside resume right now
    };
    CoroutineHandle StartNested(Coroutine coroutine, Routine* parent);
    // Resumes a routine; returns false once it has finished (and was removed from waiting).
    void Resume(Routine& r);
    void FinishRoutine(Routine& r);
    bool Ready(const Routine& r, Phase phase) const;
    void Compact();

    std::vector<std::unique_ptr<Routine>> routines_;
    Routine* current_ = nullptr;
    uint64_t tick_ = 1;
    uint64_t nextId_ = 1;
};

}  // namespace engine
