// Prefab templates and Instantiate.
#include "engine/scene/prefab.h"

#include <map>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {
// Parses template files once, keeps them in a process-wide map by content path, and turns a
// template or a live object into new scene objects. The Instantiate overloads all end in
// SceneLoader::BuildNode: a template goes in as a JSON node, while a live object is first written
// out by CloneNode. Templates are held by shared_ptr to const, so a holder keeps its template
// after ClearCache.
std::map<std::string, std::shared_ptr<const Prefab>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Prefab>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const Prefab> Prefab::Load(const std::string& contentPath) {
    auto& cache = Cache();
    if (auto it = cache.find(contentPath); it != cache.end()) return it->second;
    std::string text, error;
    if (!Content::ReadText(contentPath, text, error)) {
        Log::Error("prefab: " + error);
        return nullptr;
    }
    Json j;
    if (!ParseJson(text, j, error)) {
        Log::Error(contentPath + ": " + error);
        return nullptr;
    }
    if (!j.is_object()) {
        Log::Error(contentPath + ": a prefab file holds one object");
        return nullptr;
    }
    auto p = FromJson(contentPath, std::move(j));
    // Reached only on success, so a path that failed is read and logged again on the next Load.
    cache[contentPath] = p;
    return p;
}

std::shared_ptr<const Prefab> Prefab::FromJson(std::string sourceName, Json node) {
    auto p = std::make_shared<Prefab>();
    p->path_ = std::move(sourceName);
    p->node_ = std::move(node);
    return p;
}

void Prefab::ClearCache() { Cache().clear(); }

void to_json(Json& j, const PrefabRef& p) { j = p.path.empty() ? Json(nullptr) : Json(p.path); }
void from_json(const Json& j, PrefabRef& p) {
    if (j.is_null()) {
        p.path.clear();
    } else if (j.is_string()) {
        p.path = j.get<std::string>();
    } else {
        throw std::runtime_error("a prefab is named by its content path");
    }
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    // The template's own node is built as a prefab instance so nested prefabs and overrides apply.
    Json node = Json::object();
    node["prefab"] = prefab.path();
    // The short node works only if the loader will find this very template by path. One made by
    // FromJson, or held across ClearCache, differs from what Load returns, so its own node is
    // built directly.
    if (Prefab::Load(prefab.path()).get() != &prefab) node = prefab.node();
    GameObject* go = SceneLoader::BuildNode(prefab.path(), node, parent);
    if (go) go->name += "(Clone)";  // as engines name run-time copies
    return go;
}

GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) {
    auto p = prefab.Get();
    if (!p) {
        Log::Error("Instantiate: no prefab '" + prefab.path + "'");
        return nullptr;
    }
    return Instantiate(*p, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to clone is null");
        return nullptr;
    }
    Json node = SceneLoader::CloneNode(original);
    // Set in the node, so the name is in place from the start of the build. Reference paths inside
    // the copy leave out the root's name and are not affected.
    node["name"] = original->name + "(Clone)";
    GameObject* go = SceneLoader::BuildNode("clone of " + original->path(), node, parent);
    return go;
}

}  // namespace engine
