// Component and Behaviour basics.
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Connects a component to its game object, to its registered type and, for behaviours, to World
// and the coroutine scheduler. Enabled changes are passed on to World, and coroutines are started
// with the behaviour as their owner.
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::VisitFields(FieldVisitor&) {}

// Looked up by type name on each call. A type that is not registered gives null, just like one
// without handlers.
const MessageTable* Component::messages() const {
    const ComponentType* type = ComponentRegistry::Find(TypeName());
    return type ? type->messages.get() : nullptr;
}

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again must not reach World, which is told only of real changes and
    // after enabled_ holds the new value.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::Get().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::VisitFields(FieldVisitor& v) {
    // The visitor works on a copy that is taken back only when loading, so a dump cannot alter the
    // flag. Loading bypasses SetEnabled and so does not notify World.
    bool e = enabled_;
    v.Field("enabled", e);
    if (v.loading()) enabled_ = e;
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine coroutine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + (gameObject() ? gameObject()->name : std::string("?")) +
                   "' is inactive!");
        // An empty handle reports done, so code waiting on it is not held up forever.
        return {};
    }
    return CoroutineScheduler::Current().Start(std::move(coroutine), this);
}

void Behaviour::StopCoroutine(const CoroutineHandle& handle) { CoroutineScheduler::Current().Stop(handle); }

void Behaviour::StopAllCoroutines() { CoroutineScheduler::Current().StopAll(this); }

}  // namespace engine
