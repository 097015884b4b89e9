// SceneLoader: builds objects from the JSON content format, and dumps them back.
//
// An object node: {"name", "tag", "layer" (name or index), "active", "transform": {"position",
// "rotation" (Euler degrees), "scale"}, "components": [{"type": "PullRope", ...fields}],
// "children": [...]}. A prefab instance: {"prefab": "prefabs/pin.json", plus any of name, tag,
// layer, active, transform; "components": {"Type": {fields}} changes the root's components;
// "overrides": {"Child/Path": {object-level keys as above}} changes descendants; "addComponents":
// [...] and "children": [...] add to the instance}. References are paths: inside a prefab file
// relative to its root ("." is the root itself), in a scene from the scene's roots ("Board/Pins/Pin3").
// A prefab that includes itself, directly or through others, is refused with the chain named.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/json.h"

namespace engine {

class GameObject;
class Transform;
struct Scene;

class SceneLoader {
public:
    // No content of ours comes near this; a file or prefab that would build more (a prefab
    // included many times over) stops here with an error instead of exhausting memory.
    static constexpr size_t kMaxObjectsPerLoad = 50000;

    // Builds the objects of a scene file into `scene`. Every problem is logged as an error naming
    // the file and object path; what could be built stays. Returns false when there were errors.
    static bool LoadInto(Scene* scene, const std::string& contentPath);
    static bool LoadJsonInto(Scene* scene, const std::string& sourceName, const Json& sceneJson);

    // Builds one node (object or prefab instance) under parent, resolving its references within
    // the node. Used by Instantiate.
    static GameObject* BuildNode(const std::string& sourceName, const Json& node, Transform* parent,
                                 std::vector<std::string>* errors = nullptr);

    // The object with its components' fields and its children, in the dump form.
    static Json DumpObject(const GameObject* go, bool withChildren = true);
    // A node that, when built, recreates go (references inside it are relative to it).
    static Json CloneNode(const GameObject* go);
};

}  // namespace engine
