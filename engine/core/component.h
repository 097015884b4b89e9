// Component: a part attached to a game object. Behaviour adds the life-cycle hooks scripts use.
#pragma once

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/object_ptr.h"

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;
class MessageTable;

// Declares the type's registered name inside a component class: ENGINE_COMPONENT(PullRope).
// Pair it with ENGINE_REGISTER_COMPONENT(PullRope) in the source file (engine/scene/component_registry.h).
#define ENGINE_COMPONENT(TypeName_)                                         \
public:                                                                     \
    static constexpr const char* kTypeName = #TypeName_;                    \
    const char* TypeName() const override { return kTypeName; }

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    virtual const char* TypeName() const = 0;
    // Loads and dumps the component's fields; the same list serves loading, state dumps and clones.
    // Overrides call their base class first.
    virtual void VisitFields(FieldVisitor& visitor);
    // The message handlers of this type (SendMessage); null when it has none.
    const MessageTable* messages() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;       // Awake has run
    bool onEnabled_ = false;    // OnEnable has run without a matching OnDisable
};

class Collider2D;

// Scripts derive from Behaviour and override the hooks they need.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    // Enabling or disabling an active object's behaviour calls OnEnable or OnDisable at once.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    void VisitFields(FieldVisitor& visitor) override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnGUI() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    bool started() const { return started_; }

    // Starts a timed sequence owned by this behaviour: its first step runs now. Deactivating or
    // destroying the object stops it. Refused (with an error) while the object is inactive.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

private:
    friend class World;
    bool enabled_ = true;
    bool started_ = false;
};

}  // namespace engine
