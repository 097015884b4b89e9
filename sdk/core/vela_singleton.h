// VelaSingleton<T>: base of the SDK components that exist once per process — found or created on
// the first Instance() request, kept across scene loads, and none once the application quits.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_ptr.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"

namespace Corvane::Plugins::Vela {

namespace detail {
// The last segment of a type's full name: "Corvane.Plugins.Vela.VelaEventSystem" and
// "Corvane::Plugins::Vela::VelaEventSystem" both give "VelaEventSystem".
inline std::string LastTypeNameSegment(std::string_view fullName) {
    size_t cut = fullName.find_last_of(".:");
    return std::string(cut == std::string_view::npos ? fullName : fullName.substr(cut + 1));
}

template <class T>
constexpr const char* FullTypeName() {
    if constexpr (requires { T::kFullTypeName; }) {
        return T::kFullTypeName;
    } else {
        return T::kTypeName;
    }
}
}  // namespace detail

// T derives from VelaSingleton<T>, declares ENGINE_COMPONENT(T) (and optionally
// `static constexpr const char* kFullTypeName`), and calls VelaSingleton<T>::Awake() and
// ::OnDestroy() first when it overrides them.
//
// Instance() may be called from any thread once the instance exists; the first call, which may
// create the object, belongs on the main thread like every other change to the scene.
template <class T>
class VelaSingleton : public engine::Behaviour {
  public:
    // The live instance: the one already registered, else a T found in the loaded scenes, else a
    // new object named after T carrying a new T. None (and nothing created) once the application
    // is quitting or the instance was destroyed.
    static T* Instance() {
        if (applicationIsQuitting_.load() || engine::Application::isQuitting()) return nullptr;
        std::lock_guard<std::mutex> lock(_lock);
        HoldingLock holding;
        if (!_instance) {
            std::vector<T*> found = engine::FindObjectsOfType<T>();
            if (!found.empty()) {
                _instance = found.front();
                if (found.size() > 1) {
                    engine::Log::Error(
                        "[VelaSingleton] Something went really wrong  - there should never be "
                        "more than 1 singleton! Reopenning the scene might fix it.");
                    return found.front();
                }
            } else {
                engine::GameObject* go = engine::GameObject::Create(
                    detail::LastTypeNameSegment(detail::FullTypeName<T>()));
                T* created = go->AddComponent<T>();
                engine::Object::DontDestroyOnLoad(go);
                _instance = created;
            }
        }
        return _instance.get();
    }

    // The registered instance without creating one: none when there is none yet, or once the
    // application is quitting. For callers off the main thread, which must not create objects.
    static T* LiveInstance() {
        if (applicationIsQuitting_.load() || engine::Application::isQuitting()) return nullptr;
        std::unique_lock<std::mutex> lock(_lock, std::defer_lock);
        if (!holdingLock_) lock.lock();
        return _instance.get();
    }

    // Set once the instance was destroyed (or the SDK's tear-down said so).
    static bool applicationIsQuitting() { return applicationIsQuitting_.load(); }
    // The SDK's own tear-down: from now on Instance() answers none.
    static void MarkApplicationQuitting() { applicationIsQuitting_.store(true); }

    // Tests: forget the instance and the quitting mark (after EngineRuntime::ResetForTests).
    static void ResetForTests() {
        std::lock_guard<std::mutex> lock(_lock);
        _instance = nullptr;
        applicationIsQuitting_.store(false);
    }

    void Awake() override {
        std::unique_lock<std::mutex> lock(_lock, std::defer_lock);
        // Instance() holds the lock while the component it adds wakes.
        if (!holdingLock_) lock.lock();
        if (_instance && _instance.get() != this) {
            // The engine destroys at the end of the frame; the mark keeps this duplicate's
            // OnDestroy from counting as the instance going away.
            duplicate_ = true;
            engine::Object::Destroy(gameObject());
            return;
        }
        engine::Object::DontDestroyOnLoad(gameObject());
        _instance = static_cast<T*>(this);
    }

    void OnDestroy() override {
        if (duplicate_) return;
        applicationIsQuitting_.store(true);
    }

  protected:
    // A second copy that woke while the instance existed; it is on its way out.
    bool isDuplicate() const { return duplicate_; }

  private:
    struct HoldingLock {
        HoldingLock() { holdingLock_ = true; }
        ~HoldingLock() { holdingLock_ = false; }
    };

    static inline engine::ObjectPtr<T> _instance;
    static inline std::mutex _lock;
    static inline std::atomic<bool> applicationIsQuitting_{false};
    static inline thread_local bool holdingLock_ = false;
    bool duplicate_ = false;
};

}  // namespace Corvane::Plugins::Vela
