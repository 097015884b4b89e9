// GameObject: creation, activation, messages and lookups.
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/world.h"

namespace engine {

// Keeps each object's own state here and leaves hierarchy-wide effects to World. Creation is
// delegated to it, while activation and attachment first change local fields and then notify it,
// so it sees the new state. The static lookups scan World's list of all objects, so their cost
// grows with the object count. Messages are dispatched by name through each component's message
// table.
GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Get().NewGameObject(name, parent);
}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    // Only the root's scene_ counts, so moving a subtree under another root needs no update of its
    // nodes. The object's own field serves while it has no transform yet.
    return transform_ ? transform_->root()->gameObject()->scene_ : scene_;
}

void GameObject::SetActive(bool active) {
    // Repeating the current value must not notify World again. Only the object's own flag changes
    // here, not activeInHierarchy_.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Get().OnActiveChanged(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    if (raw->name.empty()) raw->name = name;
    // The owner and the name are set before World is notified. Moving the unique_ptr leaves the
    // component where it is, so raw stays valid.
    components_.push_back(std::move(component));
    World::Get().OnComponentAttached(raw);
    return raw;
}

bool GameObject::SendMessage(const std::string& message, const std::string& argument, SendMessageOptions options) {
    bool handled = false;
    // Handlers may add components; walk a snapshot.
    std::vector<ObjectPtr<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& ptr : targets) {
        Component* c = ptr.get();
        // An earlier handler may have destroyed this component. Components added by a handler are
        // not in the snapshot and miss this message.
        if (!c) continue;
        const MessageTable* table = c->messages();
        if (!table) continue;
        const MessageEntry* entry = table->Find(message);
        if (!entry) continue;
        entry->call(*c, argument);
        handled = true;
    }
    if (!handled && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + message + " has no receiver!");
    return handled;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    if (nameOrPath.find('/') != std::string::npos) {
        // "/Canvas/Menu/Play" and "Canvas/Menu/Play" both split into root "Canvas" and rest
        // "Menu/Play".
        std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        auto slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        for (GameObject* go : World::Get().AllGameObjects()) {
            if (go->transform_->parent() || go->name != rootName || go->destroyRequested()) continue;
            Transform* t = go->transform_->Find(rest);
            // Roots may share a name, so a path that is missing or inactive under one root moves
            // the search on to the next.
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* go : World::Get().AllGameObjects())
        if (go->name == nameOrPath && go->activeInHierarchy() && !go->destroyRequested()) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (GameObject* go : World::Get().AllGameObjects())
        if (go->tag_ == tag && go->activeInHierarchy() && !go->destroyRequested()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : World::Get().AllGameObjects())
        if (go->tag_ == tag && go->activeInHierarchy() && !go->destroyRequested()) out.push_back(go);
    return out;
}

std::string GameObject::path() const {
    std::string p = name;
    // Built from the leaf upwards: "Play", then "Menu/Play", then "Canvas/Menu/Play". Sibling
    // names may repeat, so a path need not identify one object.
    for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
    return p;
}

}  // namespace engine
