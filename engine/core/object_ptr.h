// ObjectPtr<T>: a weak handle to an engine object; reads as null once its target is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <class T>
class ObjectPtr {
public:
    ObjectPtr() = default;
    ObjectPtr(std::nullptr_t) {}  // NOLINT
    ObjectPtr(T* p) { Reset(p); }  // NOLINT: handles convert from pointers freely
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectPtr(const ObjectPtr<U>& other) {  // NOLINT
        Reset(other.get());
    }

    ObjectPtr& operator=(T* p) {
        Reset(p);
        return *this;
    }
    ObjectPtr& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }  // NOLINT: a handle is used like the pointer it holds

    // True while the handle was set and the target is still alive.
    bool alive() const { return get() != nullptr; }

private:
    void Reset(T* p) {
        ptr_ = p;
        if (p) {
            life_ = static_cast<const Object*>(p)->life();
        } else {
            life_.reset();
        }
    }
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
