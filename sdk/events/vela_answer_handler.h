// VelaAnswerHandler<R(Args...)>: a multicast handler whose result is the answer of a query from the
// native side; every handler runs and the last one's result counts. Subscription is atomic.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/cow_list.h"

namespace Corvane::Plugins::Vela {

template <class Signature>
class VelaAnswerHandler;

// The handlers sit in a copy-on-write list (as engine::AtomicEvent's listeners do), so the game
// may register from the main thread while the native side asks from its own.
template <class R, class... Args>
class VelaAnswerHandler<R(Args...)> {
    struct Handler {
        engine::detail::ListenerKey key;
        engine::ListenerToken token = 0;
        // Answers nullopt when its object is gone, so a destroyed handler is skipped.
        std::function<std::optional<R>(Args...)> fn;
    };

  public:
    VelaAnswerHandler() = default;

    engine::ListenerToken AddListener(std::function<R(Args...)> fn) {
        engine::ListenerToken token = engine::detail::NextListenerToken();
        list_.Add({{}, token, [fn = std::move(fn)](Args... args) -> std::optional<R> {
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
        list_.Add({engine::detail::MakeKey(obj, fn), 0, std::move(call)});
    }
    bool RemoveListener(engine::ListenerToken token) {
        return list_.RemoveLast([&](const Handler& h) { return h.token == token; });
    }
    template <class T>
    bool RemoveListener(T* obj, R (T::*fn)(Args...)) {
        auto key = engine::detail::MakeKey(obj, fn);
        return list_.RemoveLast([&](const Handler& h) { return h.token == 0 && h.key == key; });
    }
    void RemoveAllListeners() { list_.Clear(); }

    size_t listenerCount() const { return list_.size(); }
    bool empty() const { return listenerCount() == 0; }

    // Runs every handler present when the call starts, in the order added, and answers the last
    // live one's result; nullopt when there is none.
    std::optional<R> Invoke(Args... args) const {
        auto snapshot = list_.Snapshot();
        std::optional<R> answer;
        for (const Handler& h : *snapshot) {
            std::optional<R> r = h.fn(args...);
            if (r) answer = std::move(r);
        }
        return answer;
    }

  private:
    engine::CowList<Handler> list_;
};

}  // namespace Corvane::Plugins::Vela
