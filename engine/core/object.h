// Base of everything the engine owns by identity: game objects and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and the handles that point at it; `object` becomes null when the
// object is freed, which is how a stale ObjectPtr reads as null.
struct ObjectLife {
    Object* object;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }
    // True once Destroy was requested; the object still exists until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    // Marks the object for destruction at the end of the frame (after `delay` seconds of game
    // time, when given). Destroying a game object destroys its children and components with it.
    static void Destroy(Object* object, float delay = 0.0f);
    // Keeps a root game object (or the object of a component) alive across single scene loads.
    static void DontDestroyOnLoad(Object* object);

    // Looks an object up by instance id; null when it no longer exists.
    static Object* FindByInstanceID(uint64_t id);

private:
    friend class World;
    uint64_t id_;
    std::shared_ptr<ObjectLife> life_;
    bool destroyRequested_ = false;
};

}  // namespace engine
