// World: owns every game object, runs the life cycle, and flushes deferred destruction.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

class World {
public:
    static World& Get();

    // Destroys everything at once (no callbacks), clears scenes and coroutines. Tests start from here.
    void Reset();

    // Scenes.
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { if (scene) activeScene_ = scene; }
    Scene* CreateScene(const std::string& name);
    Scene* dontDestroyOnLoadScene();
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(int handle) const;
    // Destroys a scene's roots (with callbacks, at once) and forgets the scene.
    void DestroyScene(Scene* scene);
    void MoveToScene(GameObject* root, Scene* scene);

    // Objects are created inside a batch while content loads: Awake and OnEnable run for the whole
    // batch, in creation order, when the outermost batch ends (after references are resolved).
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // Frame phases, called by the frame loop.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunOnGUI();
    void FlushDestroys();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    void RequestDestroy(Object* object, float delay);

    // All live game objects, in creation order (including inactive ones).
    std::vector<GameObject*> AllGameObjects() const;
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* go : objects()) {
            if (!go || go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* go : objects()) {
            if (!go || go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    CoroutineScheduler& coroutines() { return CoroutineScheduler::Current(); }

    // Internal, for GameObject and Component.
    GameObject* NewGameObject(const std::string& name, Transform* parent);
    void OnComponentAttached(Component* component);
    void OnActiveChanged(GameObject* go);
    void OnBehaviourEnabledChanged(Behaviour* behaviour);
    void SetParent(Transform* child, Transform* parent);

private:
    World();
    std::vector<GameObject*> objects() const;
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<Component*>& turnedOn,
                                 std::vector<Component*>& turnedOff);
    void DestroyNow(GameObject* go, bool callbacks);
    void DestroyComponentNow(Component* c, bool callbacks);
    void CompactLists();
    Scene* SceneForNewRoot();

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null after destruction
    std::vector<Behaviour*> behaviours_;                 // null after destruction
    std::vector<Behaviour*> pendingStart_;
    std::vector<ObjectPtr<Component>> pendingActivation_;
    struct PendingDestroy {
        ObjectPtr<Object> object;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* dontDestroy_ = nullptr;
    int nextSceneHandle_ = 1;
    int batchDepth_ = 0;
    bool needsCompact_ = false;
};

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Get().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
