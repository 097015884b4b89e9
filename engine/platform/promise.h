// One-shot promises: a value that arrives later, exactly once, with handlers that run when it does.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The numbers and names are part of log lines ("..._showLocationPromise.CurState=Pending").
enum class PromiseState { Pending = 0, Rejected = 1, Resolved = 2 };
const char* PromiseStateName(PromiseState state);  // "Pending", "Rejected", "Resolved"

// What happens to exceptions nobody handles: those thrown by Done and Catch handlers, and
// rejections that reach a Done without a rejection handler. Main thread only.
class PromiseHelpers {
public:
    using Handler = std::function<void(std::exception_ptr)>;

    // A listener list. With no listener an exception is written to the error log; with
    // listeners, each gets it in the order added (and logging is theirs to do).
    class UnhandledExceptionEvent {
    public:
        int Add(Handler handler);  // returns the token for Remove
        void Remove(int token);
        void Clear();
        size_t Count() const { return listeners_.size(); }
        // Never throws: a listener that throws is logged and the others still run.
        void Invoke(std::exception_ptr error);

    private:
        std::vector<std::pair<int, Handler>> listeners_;
        int nextToken_ = 1;
    };

    static UnhandledExceptionEvent UnhandledException;

    // what() of a std::exception, the text of a thrown string, or a placeholder.
    static std::string ExceptionText(std::exception_ptr error);
};

template <typename T = void>
class Promise;

namespace promise_detail {

struct Unit {};

template <typename T>
struct IsPromise : std::false_type {};
template <typename T>
struct IsPromise<Promise<T>> : std::true_type {};

// Handler exceptions never reach whoever settled the promise.
template <typename F>
void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        PromiseHelpers::UnhandledException.Invoke(std::current_exception());
    }
}

template <typename V>
struct Core {
    PromiseState state = PromiseState::Pending;
    std::optional<V> value;
    std::exception_ptr error;
    std::vector<std::function<void(const V&)>> onResolved;
    std::vector<std::function<void(std::exception_ptr)>> onRejected;

    void ThrowUnlessPending(const char* verb) const {
        if (state != PromiseState::Pending)
            throw std::logic_error(
                std::string("Attempt to ") + verb + " a promise that is already in state: " +
                PromiseStateName(state) + ", a promise can only be settled while it is Pending");
    }

    // The handler lists are moved out before they run: handlers may add handlers (which then run
    // at once) and whatever they captured is released once the promise has settled.
    void Resolve(V v) {
        ThrowUnlessPending("resolve");
        state = PromiseState::Resolved;
        value.emplace(std::move(v));
        auto handlers = std::move(onResolved);
        onResolved.clear();
        onRejected.clear();
        for (auto& h : handlers) Guarded([&] { h(*value); });
    }

    void Reject(std::exception_ptr e) {
        ThrowUnlessPending("reject");
        state = PromiseState::Rejected;
        error = std::move(e);
        auto handlers = std::move(onRejected);
        onRejected.clear();
        onResolved.clear();
        for (auto& h : handlers) Guarded([&] { h(error); });
    }

    void OnResolved(std::function<void(const V&)> h) {
        if (state == PromiseState::Resolved)
            Guarded([&] { h(*value); });
        else if (state == PromiseState::Pending)
            onResolved.push_back(std::move(h));
    }

    void OnRejected(std::function<void(std::exception_ptr)> h) {
        if (state == PromiseState::Rejected)
            Guarded([&] { h(error); });
        else if (state == PromiseState::Pending)
            onRejected.push_back(std::move(h));
    }
};

}  // namespace promise_detail

// A copyable handle to one shared promise: copies see the same state. A default-constructed
// promise is a new pending one; a slot that may hold no promise is a std::optional<Promise<T>>.
// Main thread only. Promise<void> (Promise<>) carries no value.
template <typename T>
class Promise {
    static constexpr bool kVoid = std::is_void_v<T>;
    using V = std::conditional_t<kVoid, promise_detail::Unit, T>;
    using Core = promise_detail::Core<V>;

public:
    using ValueType = T;
    using ResolvedHandler =
        std::conditional_t<kVoid, std::function<void()>, std::function<void(const V&)>>;
    using RejectedHandler = std::function<void(std::exception_ptr)>;

    Promise() : core_(std::make_shared<Core>()) {}

    static Promise Resolved(V value) requires(!kVoid) {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }
    static Promise Resolved() requires(kVoid) {
        Promise p;
        p.Resolve();
        return p;
    }
    static Promise Rejected(std::exception_ptr error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }

    PromiseState CurState() const { return core_->state; }
    bool IsPending() const { return core_->state == PromiseState::Pending; }

    // Settle the promise; the handlers run now, in the order they were added. Throws
    // std::logic_error if the promise is no longer pending. Handler exceptions go to
    // PromiseHelpers::UnhandledException, never to the caller.
    void Resolve(V value) const requires(!kVoid) { Keep()->Resolve(std::move(value)); }
    void Resolve() const requires(kVoid) { Keep()->Resolve(V{}); }
    void Reject(std::exception_ptr error) const { Keep()->Reject(std::move(error)); }
    void Reject(std::string_view message) const {
        Reject(std::make_exception_ptr(std::runtime_error(std::string(message))));
    }

    // Runs onResolved when the promise resolves, or at once if it already has. A Done is the end
    // of a chain: if the promise is rejected instead, the rejection goes to the unhandled event.
    const Promise& Done(ResolvedHandler onResolved) const {
        Done(std::move(onResolved),
             [](std::exception_ptr e) { PromiseHelpers::UnhandledException.Invoke(e); });
        return *this;
    }
    const Promise& Done(ResolvedHandler onResolved, RejectedHandler onRejected) const {
        core_->OnResolved([h = std::move(onResolved)](const V& v) { Call(h, v); });
        core_->OnRejected(std::move(onRejected));
        return *this;
    }

    // Runs onRejected when the promise is rejected, or at once if it already was.
    const Promise& Catch(RejectedHandler onRejected) const {
        core_->OnRejected(std::move(onRejected));
        return *this;
    }

    // A new promise settled from this one: fn(value) (fn() for Promise<void>) gives its value, or
    // a promise whose outcome it takes. A rejection, or an exception thrown by fn, rejects it.
    template <typename F>
    auto Then(F fn) const {
        using R = std::remove_cvref_t<decltype(Call(fn, std::declval<const V&>()))>;
        if constexpr (promise_detail::IsPromise<R>::value) {
            using U = typename R::ValueType;
            Promise<U> next;
            core_->OnResolved([next, fn = std::move(fn)](const V& v) mutable {
                std::optional<R> inner;
                try {
                    inner.emplace(Call(fn, v));
                } catch (...) {
                    next.Reject(std::current_exception());
                    return;
                }
                inner->Forward(next);
            });
            core_->OnRejected([next](std::exception_ptr e) { next.Reject(e); });
            return next;
        } else {
            Promise<R> next;
            core_->OnResolved([next, fn = std::move(fn)](const V& v) mutable {
                if constexpr (std::is_void_v<R>) {
                    try {
                        Call(fn, v);
                    } catch (...) {
                        next.Reject(std::current_exception());
                        return;
                    }
                    next.Resolve();
                } else {
                    std::optional<R> result;
                    try {
                        result.emplace(Call(fn, v));
                    } catch (...) {
                        next.Reject(std::current_exception());
                        return;
                    }
                    next.Resolve(std::move(*result));
                }
            });
            core_->OnRejected([next](std::exception_ptr e) { next.Reject(e); });
            return next;
        }
    }

    // Whether two handles share one promise.
    bool operator==(const Promise& other) const { return core_ == other.core_; }

private:
    template <typename>
    friend class Promise;

    template <typename F>
    static decltype(auto) Call(F&& fn, const V& v) {
        if constexpr (kVoid)
            return fn();
        else
            return fn(v);
    }

    // Settles target the way this promise settles.
    void Forward(const Promise& target) const {
        if constexpr (kVoid)
            core_->OnResolved([target](const V&) { target.Resolve(); });
        else
            core_->OnResolved([target](const V& v) { target.Resolve(v); });
        core_->OnRejected([target](std::exception_ptr e) { target.Reject(e); });
    }

    // A handler may drop the last handle the caller reached this promise through (a slot
    // reassigned while its promise resolves); this copy keeps the state alive until they finish.
    std::shared_ptr<Core> Keep() const { return core_; }

    std::shared_ptr<Core> core_;
};

}  // namespace engine
