// Prefab: a parsed object template from a content file, and Instantiate.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/json.h"

namespace engine {

class GameObject;
class Transform;

class Prefab {
public:
    // Loads (once; cached by path) a prefab file: one object node at the top. Null, with the
    // error logged, when it is missing or malformed.
    static std::shared_ptr<const Prefab> Load(const std::string& contentPath);
    static void ClearCache();
    static std::shared_ptr<const Prefab> FromJson(std::string sourceName, Json node);

    const std::string& path() const { return path_; }
    const Json& node() const { return node_; }

private:
    std::string path_;
    Json node_;
};

// A prefab named in a component field (content writes its path: "prefabs/pin.json").
struct PrefabRef {
    std::string path;
    std::shared_ptr<const Prefab> Get() const { return path.empty() ? nullptr : Prefab::Load(path); }
    explicit operator bool() const { return !path.empty(); }
};
void to_json(Json& j, const PrefabRef& p);
void from_json(const Json& j, PrefabRef& p);

// Creates an active copy of the template under `parent` (or at the root of the active scene).
// Awake and OnEnable run before it returns. Null, with errors logged, when the template is bad.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);
// Clones a live object with its children; references inside the copied subtree point at the copy.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

}  // namespace engine
