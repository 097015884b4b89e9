// World: object ownership, the life cycle and deferred destruction.
#include "engine/core/world.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// A throwing script must not take the frame down with it: log and carry on.
template <class F>
void Guard(const Component* c, const char* hook, F&& f) {
    // Covers exceptions derived from std::exception; other thrown types propagate to the caller.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + c->TypeName() + " on '" + (c->gameObject() ? c->gameObject()->name : "?") +
                   "' failed: " + e.what());
    }
}
}  // namespace

World& World::Get() {
    // Never destroyed: at process exit the objects would otherwise be torn down after statics
    // their destructors still use (camera lists, registries). The OS reclaims the memory.
    static World* world = new World();
    return *world;
}

World::World() { Reset(); }

void World::Reset() {
    // No OnDisable or OnDestroy runs on this path. The lists of raw behaviour pointers are emptied
    // before objects_ frees what they point to.
    CoroutineScheduler::Current().Clear();
    pendingStart_.clear();
    pendingActivation_.clear();
    pendingDestroy_.clear();
    behaviours_.clear();
    // Free children before parents is not needed: nothing runs in destructors.
    objects_.clear();
    scenes_.clear();
    dontDestroy_ = nullptr;
    batchDepth_ = 0;
    // Gives new root objects a scene to go into straight away.
    activeScene_ = CreateScene("Untitled");
    activeScene_->isLoaded = true;
}

Scene* World::CreateScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    // Reset leaves this counter alone, so a handle kept from before a reset doesn't match a newer
    // scene.
    s->handle = nextSceneHandle_++;
    s->name = name;
    // Stays valid when scenes_ grows, because the vector moves the owning pointers and not the
    // scenes themselves.
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    return raw;
}

Scene* World::dontDestroyOnLoadScene() {
    // Created on first use, and again after Reset or DestroyScene has cleared the pointer.
    if (!dontDestroy_) {
        dontDestroy_ = CreateScene("DontDestroyOnLoad");
        dontDestroy_->isLoaded = true;
    }
    return dontDestroy_;
}

Scene* World::FindScene(int handle) const {
    for (auto& s : scenes_)
        if (s->handle == handle) return s.get();
    return nullptr;
}

void World::DestroyScene(Scene* scene) {
    if (!scene) return;
    // A copy, because DestroyNow removes each root from scene->roots while the loop runs.
    auto roots = scene->roots;
    for (GameObject* go : roots) DestroyNow(go, true);
    CompactLists();
    if (activeScene_ == scene) activeScene_ = nullptr;
    if (dontDestroy_ == scene) dontDestroy_ = nullptr;
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; }),
                  scenes_.end());
    if (!activeScene_) {
        // There is no break, so the last loaded scene in the list becomes active. The keep-alive
        // scene is passed over, so that new roots don't end up in it.
        for (auto& s : scenes_)
            if (s.get() != dontDestroy_ && s->isLoaded) activeScene_ = s.get();
        if (!activeScene_) {
            activeScene_ = CreateScene("Untitled");
            activeScene_->isLoaded = true;
        }
    }
}

void World::MoveToScene(GameObject* root, Scene* scene) {
    // Only roots are listed in a scene; an object under a parent is reached through its root, so a
    // child is refused here.
    if (!root || !scene || root->transform()->parent()) return;
    if (Scene* old = root->scene_) {
        auto& r = old->roots;
        r.erase(std::remove(r.begin(), r.end(), root), r.end());
    }
    root->scene_ = scene;
    // The root goes to the end of the list, even when it was already in this scene.
    scene->roots.push_back(root);
}

Scene* World::SceneForNewRoot() {
    if (!activeScene_) {
        activeScene_ = CreateScene("Untitled");
        activeScene_->isLoaded = true;
    }
    return activeScene_;
}

GameObject* World::NewGameObject(const std::string& name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = name;
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    t->gameObject_ = raw;
    t->name = name;
    raw->transform_ = t.get();
    // The transform must be the first component: DestroyNow pops from the back until one is left
    // and relies on that one being the transform.
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        // A child created under an inactive parent starts inactive, so components attached to it
        // are not woken yet.
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    } else {
        Scene* s = SceneForNewRoot();
        raw->scene_ = s;
        s->roots.push_back(raw);
    }
    return raw;
}

void World::SetParent(Transform* child, Transform* parent) {
    Transform::Touch();
    GameObject* go = child->gameObject();
    // Taken before the links change, so that a child turned into a root goes to the scene it was
    // in.
    Scene* scene = go->scene();
    if (child->parent_) {
        auto& c = child->parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), child), c.end());
    } else if (go->scene_) {
        auto& r = go->scene_->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    child->parent_ = parent;
    if (parent) {
        parent->children_.push_back(child);
        go->scene_ = nullptr;
    } else {
        go->scene_ = scene ? scene : SceneForNewRoot();
        go->scene_->roots.push_back(go);
    }
    // The new parent may be active where the old one was not, or the reverse, so the subtree's
    // state is worked out again and the matching hooks run.
    OnActiveChanged(go);
}

void World::OnComponentAttached(Component* c) {
    // Registered even while inactive; the update loops skip it until started_ and onEnabled_ are
    // both set.
    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviours_.push_back(b);
    if (batchDepth_ > 0) {
        pendingActivation_.emplace_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) ActivateComponent(c);
}

void World::EndBatch() {
    // Batches nest, and only the outermost end activates anything: at depth 2 the first call just
    // lowers it to 1, the second reaches 0 and goes on. A call at depth 0 is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Moved out first, so that a hook which opens another batch fills a fresh list instead of the
    // one being walked.
    auto pending = std::move(pendingActivation_);
    pendingActivation_.clear();
    for (auto& ptr : pending) {
        Component* c = ptr.get();
        // Hooks run earlier in this loop may have destroyed or deactivated a later entry, so each
        // is checked again just before its turn.
        if (c && !c->destroyRequested() && c->gameObject()->activeInHierarchy()) ActivateComponent(c);
    }
}

void World::ActivateComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!c->awoken_) {
        // Set before the call, so Awake runs at most once even if it throws or leads back here.
        c->awoken_ = true;
        if (b) Guard(c, "Awake", [&] { b->Awake(); });
    }
    // Awake may have deactivated the object or disabled the behaviour.
    if (b && b->enabled_ && !c->onEnabled_ && c->gameObject()->activeInHierarchy() && !c->destroyRequested()) {
        // Set before the hook, so a behaviour that disables itself inside OnEnable still gets its
        // OnDisable.
        c->onEnabled_ = true;
        Guard(c, "OnEnable", [&] { b->OnEnable(); });
        // Switching off and on before the first Start can queue a behaviour twice; RunStarts skips
        // the second entry because started_ is set by then.
        if (!b->started_) pendingStart_.push_back(b);
    }
}

void World::DeactivateComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    // onEnabled_ pairs the hooks: OnDisable follows an earlier OnEnable and isn't repeated when
    // the object and the behaviour are both switched off.
    if (b && c->onEnabled_) {
        c->onEnabled_ = false;
        Guard(c, "OnDisable", [&] { b->OnDisable(); });
    }
}

// Only sets flags and collects components, calling no hooks, so the whole subtree has its final
// state before the first handler looks at it. With an inactive parent the result is inactive,
// whatever activeSelf_ says.
void World::UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<Component*>& on,
                                    std::vector<Component*>& off) {
    bool now = parentActive && go->activeSelf_;
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        for (auto& c : go->components_) (now ? on : off).push_back(c.get());
    }
    for (Transform* child : go->transform_->children_) UpdateActiveInHierarchy(child->gameObject(), now, on, off);
}

void World::OnActiveChanged(GameObject* go) {
    Transform* parent = go->transform_->parent_;
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
    std::vector<Component*> on, off;
    UpdateActiveInHierarchy(go, parentActive, on, off);
    if (!off.empty()) {
        std::vector<const Behaviour*> owners;
        for (Component* c : off) {
            // Deactivation isn't held back by a batch, unlike activation further down.
            DeactivateComponent(c);
            if (auto* b = dynamic_cast<Behaviour*>(c)) owners.push_back(b);
        }
        // Coroutines are stopped after the OnDisable calls, in one go for all behaviours that were
        // switched off.
        CoroutineScheduler::Current().StopAllOwnedBy(owners);
    }
    if (batchDepth_ > 0) {
        for (Component* c : on) pendingActivation_.emplace_back(c);
        return;
    }
    // Weak handles, because an earlier Awake or OnEnable in the loop below may free or deactivate
    // a component further along.
    std::vector<ObjectPtr<Component>> ptrs(on.begin(), on.end());
    for (auto& p : ptrs)
        if (Component* c = p.get(); c && c->gameObject()->activeInHierarchy()) ActivateComponent(c);
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    // While the object is inactive the flag alone is enough: ActivateComponent reads enabled_ when
    // the object becomes active.
    if (!b->gameObject()->activeInHierarchy()) return;
    if (b->enabled_) {
        if (batchDepth_ > 0) {
            pendingActivation_.emplace_back(b);
            return;
        }
        ActivateComponent(b);
    } else {
        DeactivateComponent(b);
    }
}

void World::RunStarts() {
    // Start may create new behaviours; they start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // Null marks a behaviour that was destroyed while it waited in the queue.
        Behaviour* b = pendingStart_[i];
        if (!b || b->started_ || b->destroyRequested() || !b->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws isn't tried again.
        b->started_ = true;
        Guard(b, "Start", [&] { b->Start(); });
    }
    // Those that were disabled before their first frame wait for the next OnEnable.
    pendingStart_.clear();
}

// The count is taken once, so behaviours added by a hook wait for the next pass, and indexing
// stays valid if the vector reallocates. Destroyed behaviours leave null slots, which are skipped;
// the list must not be compacted while this loop runs. Requiring started_ means RunStarts has to
// come first for a behaviour to get its first Update.
#define ENGINE_FOR_EACH_RUNNING(hook)                                              \
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {                       \
        Behaviour* b = behaviours_[i];                                             \
        if (!b || !b->started_ || !b->onEnabled_ || b->destroyRequested()) continue; \
        Guard(b, #hook, [&] { b->hook(); });                                       \
    }

void World::RunFixedUpdate() { ENGINE_FOR_EACH_RUNNING(FixedUpdate) }
void World::RunUpdate() { ENGINE_FOR_EACH_RUNNING(Update) }
void World::RunLateUpdate() { ENGINE_FOR_EACH_RUNNING(LateUpdate) }
void World::RunOnGUI() { ENGINE_FOR_EACH_RUNNING(OnGUI) }
#undef ENGINE_FOR_EACH_RUNNING

// Asks for onEnabled_ but not started_, so a handler can run before its Start. The size is read
// anew at each step, so behaviours added by a handler are reached in the same broadcast.
void World::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->onEnabled_) Guard(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void World::BroadcastApplicationFocus(bool focused) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->onEnabled_) Guard(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
}

void World::BroadcastApplicationQuit() {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->onEnabled_) Guard(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
}

void World::RequestDestroy(Object* object, float delay) {
    if (!object) return;
    // transform_ is used without a null check in this class, so a game object must keep its
    // transform for as long as it lives.
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Can't destroy a Transform; destroy its game object instead");
        return;
    }
    // A delayed request leaves the flag unset, so the object goes on receiving its hooks until it
    // is due.
    if (delay <= 0.0f) object->destroyRequested_ = true;
    // The due time is in game time: at 10 s with a delay of 2.5 the object goes in the first flush
    // at or after 12.5 s.
    pendingDestroy_.push_back({ObjectPtr<Object>(object), static_cast<double>(Time::time) + delay});
}

void World::FlushDestroys() {
    if (pendingDestroy_.empty() && !needsCompact_) return;
    std::vector<PendingDestroy> later;
    // Taken out of the member, so that requests made by OnDestroy handlers don't grow the vector
    // being walked.
    auto due = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& p : due) {
        Object* o = p.object.get();
        // Null when an earlier entry already freed it, as with an object requested twice or a
        // child whose parent went first.
        if (!o) continue;
        // The small margin absorbs rounding between the float clock and the stored sum.
        if (p.at > static_cast<double>(Time::time) + 1e-6) {
            later.push_back(p);
            continue;
        }
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyNow(go, true);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(c, true);
        }
    }
    // OnDestroy handlers may have asked for more; they go at the end of the next frame.
    for (auto& p : pendingDestroy_) later.push_back(p);
    pendingDestroy_ = std::move(later);
    CompactLists();
}

void World::DestroyComponentNow(Component* c, bool callbacks) {
    GameObject* go = c->gameObject();
    if (callbacks) {
        DeactivateComponent(c);
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            CoroutineScheduler::Current().StopAll(b);
            // OnDestroy pairs with Awake, so a behaviour that never woke is freed without it.
            if (c->awoken_) Guard(c, "OnDestroy", [&] { b->OnDestroy(); });
        }
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        // Blanked and not erased, so that positions don't shift under a loop that is walking the
        // list by index.
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
        std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
    }
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // The list owns the component, so this frees it; c must not be used afterwards.
    if (it != list.end()) list.erase(it);
    needsCompact_ = true;
}

void World::DestroyNow(GameObject* go, bool callbacks) {
    // Children first see OnDisable with their parent; then every component is torn down.
    std::vector<GameObject*> subtree;
    // Walks the hierarchy with its own stack, which puts each parent ahead of its children in
    // subtree.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
    if (callbacks) {
        std::vector<const Behaviour*> owners;
        for (GameObject* g : subtree) {
            // The whole subtree is marked, not just the requested object, so handlers can tell
            // that a child is going too.
            g->destroyRequested_ = true;
            for (auto& c : g->components_) {
                DeactivateComponent(c.get());
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) owners.push_back(b);
            }
        }
        CoroutineScheduler::Current().StopAllOwnedBy(owners);
        // A separate pass, so that all OnDisable calls in the subtree come before the first
        // OnDestroy.
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && c->awoken_)
                    Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    // Detach the subtree root from its parent or scene.
    if (Transform* p = go->transform_->parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), go->transform_), c.end());
    } else if (go->scene_) {
        auto& r = go->scene_->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    // The raw pointers have to leave the run lists before the components behind them are freed.
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
            }
        }
    }
    // Free components (last added first), then the objects.
    for (GameObject* g : subtree) {
        while (g->components_.size() > 1) g->components_.pop_back();
    }
    // A second loop, so that each transform outlives the other components of the whole subtree.
    for (GameObject* g : subtree) {
        g->components_.clear();
        g->transform_ = nullptr;
        for (auto& o : objects_)
            if (o.get() == g) {
                // Frees the object but keeps its slot as null; objects() skips such slots until
                // CompactLists removes them.
                o.reset();
                break;
            }
    }
    needsCompact_ = true;
}

void World::CompactLists() {
    // Makes the call cheap when nothing was destroyed. pendingStart_ keeps its null slots, as
    // RunStarts skips them and then clears the list.
    if (!needsCompact_) return;
    needsCompact_ = false;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
}

// Returns a snapshot, so a caller may create or destroy objects while walking it, but its pointers
// are not cleared when an object is freed.
std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::AllGameObjects() const { return objects(); }

}  // namespace engine
