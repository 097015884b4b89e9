// Event<Args...>: a listener list. AtomicEvent<Args...>: the same, safe to subscribe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/cow_list.h"
#include "engine/core/object.h"

namespace engine {

// Returned by the lambda form of AddListener; pass it back to RemoveListener.
using ListenerToken = uint64_t;

namespace detail {
ListenerToken NextListenerToken();

// Identity of a member-function listener: the object and the bytes of the member pointer.
struct ListenerKey {
    const void* object = nullptr;
    unsigned char fn[2 * sizeof(void*)] = {};
    size_t fnSize = 0;
    bool operator==(const ListenerKey& o) const {
        return object == o.object && fnSize == o.fnSize && std::memcmp(fn, o.fn, fnSize) == 0;
    }
};

template <class T, class F>
ListenerKey MakeKey(const T* obj, F fn) {
    static_assert(sizeof(F) <= sizeof(ListenerKey::fn));
    ListenerKey k;
    k.object = obj;
    k.fnSize = sizeof(F);
    std::memcpy(k.fn, &fn, sizeof(F));
    return k;
}

template <class... Args>
struct Listener {
    ListenerKey key;
    ListenerToken token = 0;
    std::function<void(Args...)> fn;
};

// A listener that is an engine object is skipped once that object is destroyed.
template <class T, class F, class... Args>
std::function<void(Args...)> BindMember(T* obj, F fn) {
    if constexpr (std::is_base_of_v<Object, T>) {
        std::weak_ptr<ObjectLife> life = static_cast<const Object*>(obj)->life();
        return [obj, fn, life](Args... args) {
            auto l = life.lock();
            if (l && l->object) (obj->*fn)(std::forward<Args>(args)...);
        };
    } else {
        return [obj, fn](Args... args) { (obj->*fn)(std::forward<Args>(args)...); };
    }
}
}  // namespace detail

template <class... Args>
class Event {
public:
    template <class T, class R>
    void AddListener(T* obj, R (T::*fn)(Args...)) {
        listeners_.push_back({detail::MakeKey(obj, fn), 0, detail::BindMember<T, decltype(fn), Args...>(obj, fn)});
    }
    // Removes the most recently added listener with this object and method; false if none.
    template <class T, class R>
    bool RemoveListener(T* obj, R (T::*fn)(Args...)) {
        auto key = detail::MakeKey(obj, fn);
        for (size_t i = listeners_.size(); i-- > 0;) {
            if (listeners_[i].token == 0 && listeners_[i].key == key) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    ListenerToken AddListener(std::function<void(Args...)> fn) {
        ListenerToken t = detail::NextListenerToken();
        listeners_.push_back({{}, t, std::move(fn)});
        return t;
    }
    bool RemoveListener(ListenerToken token) {
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].token == token) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

    // Calls every listener present when the call starts, in the order added; listeners added or
    // removed meanwhile take effect from the next call.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& l : snapshot) l.fn(args...);
    }

private:
    std::vector<detail::Listener<Args...>> listeners_;
};

// The SDK layer's events: subscribe and unsubscribe replace an immutable list by compare-and-swap,
// so any thread may do either while another raises the event.
template <class... Args>
class AtomicEvent {
public:
    template <class T, class R>
    void AddListener(T* obj, R (T::*fn)(Args...)) {
        list_.Add({detail::MakeKey(obj, fn), 0, detail::BindMember<T, decltype(fn), Args...>(obj, fn)});
    }
    template <class T, class R>
    bool RemoveListener(T* obj, R (T::*fn)(Args...)) {
        auto key = detail::MakeKey(obj, fn);
        return list_.RemoveLast([&](const detail::Listener<Args...>& l) { return l.token == 0 && l.key == key; });
    }
    ListenerToken AddListener(std::function<void(Args...)> fn) {
        ListenerToken t = detail::NextListenerToken();
        list_.Add({{}, t, std::move(fn)});
        return t;
    }
    bool RemoveListener(ListenerToken token) {
        return list_.RemoveLast([&](const detail::Listener<Args...>& l) { return l.token == token; });
    }
    void RemoveAllListeners() { list_.Clear(); }
    size_t listenerCount() const { return list_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = list_.Snapshot();
        for (auto& l : *snapshot) l.fn(args...);
    }

private:
    CowList<detail::Listener<Args...>> list_;
};

}  // namespace engine
