// VelaAnswerHandler<R(Args...)>: a multicast handler whose result is the answer of a query from the
// native side; every handler runs and the last one's result counts. Subscription is atomic.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Corvane::Plugins::Vela {

template <class Signature>
class VelaAnswerHandler;

// Adding and removing replace an immutable list by compare-and-swap (as engine::AtomicEvent does),
// so the game may register from the main thread while the native side asks from its own.
template <class R, class... Args>
class VelaAnswerHandler<R(Args...)> {
    struct Handler {
        engine::detail::ListenerKey key;
        engine::ListenerToken token = 0;
        // Answers nullopt when its object is gone, so a destroyed handler is skipped.
        std::function<std::optional<R>(Args...)> fn;
    };
    using List = std::vector<Handler>;

  public:
    VelaAnswerHandler() : list_(std::make_shared<const List>()) {}

    engine::ListenerToken AddListener(std::function<R(Args...)> fn) {
        engine::ListenerToken token = engine::detail::NextListenerToken();
        Add({{}, token, [fn = std::move(fn)](Args... args) -> std::optional<R> {
                 return std::optional<R>(std::in_place, fn(std::forward<Args>(args)...));
             }});
        return token;
    }
    template <class T>
    void AddListener(T* obj, R (T::*fn)(Args...)) {
        std::function<std::optional<R>(Args...)> call;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            std::weak_ptr<engine::ObjectLife> life =
                static_cast<const engine::Object*>(obj)->life();
            call = [obj, fn, life](Args... args) -> std::optional<R> {
                auto alive = life.lock();
                if (!alive || !alive->object) return std::nullopt;
                return std::optional<R>(std::in_place, (obj->*fn)(std::forward<Args>(args)...));
            };
        } else {
            call = [obj, fn](Args... args) -> std::optional<R> {
                return std::optional<R>(std::in_place, (obj->*fn)(std::forward<Args>(args)...));
            };
        }
        Add({engine::detail::MakeKey(obj, fn), 0, std::move(call)});
    }
    bool RemoveListener(engine::ListenerToken token) {
        return Remove([&](const Handler& h) { return h.token == token; });
    }
    template <class T>
    bool RemoveListener(T* obj, R (T::*fn)(Args...)) {
        auto key = engine::detail::MakeKey(obj, fn);
        return Remove([&](const Handler& h) { return h.token == 0 && h.key == key; });
    }
    void RemoveAllListeners() { std::atomic_store(&list_, std::make_shared<const List>()); }

    size_t listenerCount() const { return std::atomic_load(&list_)->size(); }
    bool empty() const { return listenerCount() == 0; }

    // Runs every handler present when the call starts, in the order added, and answers the last
    // live one's result; nullopt when there is none.
    std::optional<R> Invoke(Args... args) const {
        auto snapshot = std::atomic_load(&list_);
        std::optional<R> answer;
        for (const Handler& h : *snapshot) {
            std::optional<R> r = h.fn(args...);
            if (r) answer = std::move(r);
        }
        return answer;
    }

  private:
    void Add(Handler handler) {
        auto current = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            next->push_back(handler);
            std::shared_ptr<const List> desired = std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &current, desired)) return;
        }
    }
    template <class Pred>
    bool Remove(Pred pred) {
        auto current = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            bool found = false;
            for (size_t i = next->size(); i-- > 0;) {
                if (pred((*next)[i])) {
                    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                    found = true;
                    break;
                }
            }
            if (!found) return false;
            std::shared_ptr<const List> desired = std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &current, desired)) return true;
        }
    }

    std::shared_ptr<const List> list_;
};

}  // namespace Corvane::Plugins::Vela
