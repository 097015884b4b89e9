// Object identity and the destroy / keep-alive requests.
#include "engine/core/object.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {
// Gives each object an id in a process-wide table guarded by one mutex, and passes destroy and
// keep-alive requests on to World. The constructor enters the object and the destructor removes
// it.
std::mutex& IdMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<uint64_t, Object*>& Ids() {
    static std::unordered_map<uint64_t, Object*> ids;
    return ids;
}
// Counting starts at 1, so the first object doesn't get id 0.
uint64_t g_nextId = 1;
}  // namespace

Object::Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {
    std::lock_guard lock(IdMutex());
    id_ = g_nextId++;
    Ids()[id_] = this;
}

Object::~Object() {
    // From here on, handles that share this block read as null.
    life_->object = nullptr;
    std::lock_guard lock(IdMutex());
    Ids().erase(id_);
}

Object* Object::FindByInstanceID(uint64_t id) {
    std::lock_guard lock(IdMutex());
    auto it = Ids().find(id);
    return it == Ids().end() ? nullptr : it->second;
}

void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    World::Get().RequestDestroy(object, delay);
}

void Object::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    if (!go) return;
    // MoveToScene accepts only roots, so the whole hierarchy moves with its topmost object.
    Transform* root = go->transform()->root();
    World::Get().MoveToScene(root->gameObject(), World::Get().dontDestroyOnLoadScene());
}

}  // namespace engine
