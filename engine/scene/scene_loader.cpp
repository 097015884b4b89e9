// Building objects from content JSON, resolving references, and dumping objects back.
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "engine/scene/project_settings.h"

namespace engine {
namespace {

// Builds object trees from JSON nodes and writes live objects back to JSON. Build handles one node
// and recurses into its children; a node with a "prefab" key goes to BuildPrefabInstance, which
// builds the template in its own scope and then applies the instance's changes. References are
// queued in the scope and assigned by Resolve once the objects exist, because one may name an
// object further down the file. Errors gather in one list per load, and a bad part is skipped
// while the rest is still built. CloneNode writes the node form that Build reads.
constexpr int kMaxPrefabDepth = 16;  // nesting of distinct prefabs; a cycle is refused before

// Shared by every scope of one load: how many objects it made, and the prefabs being built
// (outermost first), so a prefab that includes itself is refused however deep the cycle.
struct LoadBudget {
    size_t objects = 0;
    bool exhausted = false;
    std::vector<std::string> prefabChain;
};

// The paths and open references of one file or node being built. Queued references are looked up
// only here, so a template cannot name objects of the scene that uses it.
struct RefScope {
    std::string file;
    // A scene's paths start with the root object's name ("Lane/Arm"). Those of a prefab or clone
    // leave it out ("Arm"), and the root itself has the empty path.
    std::unordered_map<std::string, GameObject*> byPath;
    struct Pending {
        std::string path;
        std::function<void(GameObject*)> assign;
        std::string where;
    };
    std::vector<Pending> pending;
    std::vector<std::string>* errors = nullptr;
    LoadBudget* budget = nullptr;
};

class ScopeResolver : public ReferenceResolver {
public:
    ScopeResolver(RefScope& scope, std::string where) : scope_(scope), where_(std::move(where)) {}
    void Defer(const std::string& path, std::function<void(GameObject*)> assign) override {
        if (!path.empty() && path[0] == '#') {  // a clone's reference to an object outside it
            // The digits are an instance id, as DumpResolver::PathOf writes it. The target is not
            // part of this build, so it is assigned at once; an id of something other than a
            // GameObject gives null.
            Object* o = Object::FindByInstanceID(std::strtoull(path.c_str() + 1, nullptr, 10));
            assign(dynamic_cast<GameObject*>(o));
            return;
        }
        // The location text is copied into the entry because this resolver lives only for one
        // LoadFields call, while Resolve runs later.
        scope_.pending.push_back({path, std::move(assign), where_});
    }
    std::string PathOf(const GameObject* target) const override { return target ? target->path() : std::string(); }

private:
    RefScope& scope_;
    std::string where_;
};

// Runs after the scope's objects are built. An assign must not defer into the same scope, as the
// loop is walking that vector.
void Resolve(RefScope& scope) {
    for (auto& p : scope.pending) {
        auto it = scope.byPath.find(p.path);
        if (it == scope.byPath.end()) {
            scope.errors->push_back(p.where + ": reference '" + p.path + "' names no object of this file");
            continue;
        }
        p.assign(it->second);
    }
    scope.pending.clear();
}

// Walks the live children, not the JSON, so paths use the names the objects have after overrides.
// emplace keeps the first entry: of two siblings called "Pin", a reference finds the first.
void RegisterSubtree(GameObject* go, const std::string& path, RefScope& scope) {
    scope.byPath.emplace(path, go);
    for (Transform* c : go->transform()->children())
        RegisterSubtree(c->gameObject(), path.empty() ? c->gameObject()->name : path + "/" + c->gameObject()->name, scope);
}

void LoadFields(Component* c, const Json& node, RefScope& scope, const std::string& where) {
    // The visitor takes a mutable node, and a cached template's node serves later instances too,
    // so it works on a copy.
    Json copy = node;
    ScopeResolver resolver(scope, where);
    FieldVisitor v(FieldVisitor::Mode::Load, &copy, &resolver);
    c->VisitFields(v);
    for (auto& e : v.errors()) scope.errors->push_back(where + ": " + c->TypeName() + ": " + e);
}

// The name a node's objects get in paths: its "name", a prefab instance's prefab root name, or
// "GameObject". A name of the wrong type is reported when the node itself is built.
std::string NodeName(const Json& node) {
    if (const std::string* name = StringAt(node, "name")) return *name;
    if (const std::string* prefabPath = StringAt(node, "prefab")) {
        // An instance without a name goes by its template's, which is also the name the built
        // object gets, so reference paths agree with the live hierarchy.
        if (auto p = Prefab::Load(*prefabPath))
            if (const std::string* name = StringAt(p->node(), "name")) return *name;
    }
    return "GameObject";
}

void ApplyLayer(GameObject* go, const Json& layer, RefScope& scope, const std::string& where) {
    int64_t index = 0;
    if (IntegerInRange(layer, 0, 31, index)) {
        go->SetLayer(static_cast<int>(index));
    } else if (layer.is_string() && ProjectSettings::NameToLayer(layer.get<std::string>()) >= 0) {
        go->SetLayer(ProjectSettings::NameToLayer(layer.get<std::string>()));
    } else {
        scope.errors->push_back(where + ": unknown layer " + ShortDump(layer));
    }
}

void AddComponents(GameObject* go, const Json& list, RefScope& scope, const std::string& where) {
    for (auto& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            scope.errors->push_back(where + ": a component needs a \"type\"");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        if (type == "Transform") {
            // The object already has its Transform, so the entry loads into that one instead of
            // adding a second.
            LoadFields(go->transform(), cj, scope, where);
            continue;
        }
        auto c = ComponentRegistry::Create(type);
        if (!c) {
            scope.errors->push_back(where + ": unknown component type '" + type + "'");
            continue;
        }
        Component* raw = go->AddComponent(std::move(c));
        LoadFields(raw, cj, scope, where);
    }
}

void OverrideComponents(GameObject* go, const Json& byType, RefScope& scope, const std::string& where) {
    for (auto& [type, fields] : byType.items()) {
        // Takes the first component of the type; with two of one type, the second cannot be
        // reached this way.
        Component* target = nullptr;
        for (auto& c : go->components())
            if (type == c->TypeName()) {
                target = c.get();
                break;
            }
        if (!target) {
            scope.errors->push_back(where + ": override names component '" + type + "' that the object does not have");
            continue;
        }
        LoadFields(target, fields, scope, where);
    }
}

GameObject* Build(const Json& node, Transform* parent, RefScope& scope, const std::string& relPath, int depth);

// name, tag, layer, transform and active of any node; the component keys are handled by callers.
void ApplyObjectKeys(GameObject* go, const Json& node, RefScope& scope, const std::string& where) {
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) {
            go->name = it->get<std::string>();
            // On a prefab instance the components are already there, so a new name has to be
            // passed on to them.
            for (auto& c : go->components()) c->name = go->name;
        } else {
            scope.errors->push_back(where + ": " + WrongType("name", "text", *it));
        }
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) {
            go->SetTag(it->get<std::string>());
            // An undefined tag is reported but stays set.
            if (!ProjectSettings::IsTag(go->tag())) scope.errors->push_back(where + ": tag '" + go->tag() + "' is not defined");
        } else {
            scope.errors->push_back(where + ": tag must be a string");
        }
    }
    if (auto it = node.find("layer"); it != node.end()) ApplyLayer(go, *it, scope, where);
    if (auto it = node.find("transform"); it != node.end()) {
        if (it->is_object()) LoadFields(go->transform(), *it, scope, where);
        else scope.errors->push_back(where + ": transform must be an object");
    }
}

void ApplyActive(GameObject* go, const Json& node, RefScope& scope, const std::string& where) {
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) go->SetActive(it->get<bool>());
        else scope.errors->push_back(where + ": active must be true or false");
    }
}

// The order decides who wins: the template is built and its references resolved, then the
// instance's keys, component changes, added components and child overrides apply, then its extra
// children are built. These changes load in the outer scope, so they can refer to objects of the
// file that holds the instance.
GameObject* BuildPrefabInstance(const Json& node, Transform* parent, RefScope& outer, const std::string& relPath, int depth) {
    std::string where = outer.file + ": " + (relPath.empty() ? "<root>" : relPath);
    const std::string* prefabPathText = StringAt(node, "prefab");
    if (!prefabPathText) {
        outer.errors->push_back(where + ": " + WrongType("prefab", "a content path (text)", node["prefab"]));
        return nullptr;
    }
    const std::string prefabPath = *prefabPathText;
    std::vector<std::string>& chain = outer.budget->prefabChain;
    // The chain holds the templates now being built. If a scene uses a, a uses b and b names a,
    // the chain is [a, b] and the message reads "a -> b -> a".
    if (std::find(chain.begin(), chain.end(), prefabPath) != chain.end()) {
        std::string cycle;
        for (auto it = std::find(chain.begin(), chain.end(), prefabPath); it != chain.end(); ++it) cycle += *it + " -> ";
        outer.errors->push_back(where + ": prefab '" + prefabPath + "' includes itself: " + cycle + prefabPath);
        return nullptr;
    }
    // Only entering a template adds to the depth; plain children keep their parent's. A top-level
    // instance arrives with 0, so one at depth 16 is still built and one at 17 is refused.
    if (depth > kMaxPrefabDepth) {
        outer.errors->push_back(where + ": prefabs nested more than " + std::to_string(kMaxPrefabDepth) +
                                " deep at '" + prefabPath + "'");
        return nullptr;
    }
    // Holding the shared_ptr keeps the template's node alive while Build walks it, even if the
    // cache is cleared meanwhile.
    auto prefab = Prefab::Load(prefabPath);
    if (!prefab) {
        outer.errors->push_back(where + ": cannot load prefab '" + prefabPath + "'");
        return nullptr;
    }
    RefScope inner;
    inner.file = prefab->path();
    inner.errors = outer.errors;
    inner.budget = outer.budget;
    // Popped again before the instance's own children are built, so those may use the same prefab
    // without counting as a cycle.
    chain.push_back(prefabPath);
    GameObject* go = Build(prefab->node(), parent, inner, "", depth + 1);
    chain.pop_back();
    if (!go) return nullptr;
    // Done before the overrides: references they queue are assigned later, by the outer Resolve,
    // so an overridden reference field wins over the template's value.
    Resolve(inner);

    ApplyObjectKeys(go, node, outer, where);
    if (auto it = node.find("components"); it != node.end()) {
        if (it->is_object()) OverrideComponents(go, *it, outer, where);
        else outer.errors->push_back(where + ": on a prefab instance \"components\" overrides by type (use \"addComponents\" to add)");
    }
    if (auto it = node.find("addComponents"); it != node.end()) {
        if (it->is_array()) AddComponents(go, *it, outer, where);
        else outer.errors->push_back(where + ": \"addComponents\" must be a list");
    }
    if (auto it = node.find("overrides"); it != node.end() && !it->is_object()) {
        outer.errors->push_back(where + ": \"overrides\" must map child paths to changes");
    } else if (it != node.end()) {
        for (auto& [childPath, ov] : it->items()) {
            std::string childWhere = where + "/" + childPath;
            // An empty path means the instance's root. The names are the current ones, so a rename
            // by an earlier entry affects later lookups.
            Transform* t = childPath.empty() ? go->transform() : go->transform()->Find(childPath);
            if (!t || !ov.is_object()) {
                outer.errors->push_back(childWhere + ": override names no child of prefab '" + prefabPath + "'");
                continue;
            }
            ApplyObjectKeys(t->gameObject(), ov, outer, childWhere);
            if (auto c = ov.find("components"); c != ov.end()) {
                if (c->is_object()) OverrideComponents(t->gameObject(), *c, outer, childWhere);
                else outer.errors->push_back(childWhere + ": \"components\" of an override changes by type");
            }
            ApplyActive(t->gameObject(), ov, outer, childWhere);
        }
    }
    const std::string& path = relPath;
    // Lets the outer file refer to objects inside the instance: for "Lane" with a template child
    // "Pin" this adds "Lane" and "Lane/Pin". Children listed on the instance register themselves
    // when built below.
    RegisterSubtree(go, path, outer);
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            outer.errors->push_back(where + ": \"children\" must be a list");
        } else {
            for (auto& child : *it) {
                std::string childName = NodeName(child);
                Build(child, go->transform(), outer, path.empty() ? childName : path + "/" + childName, depth);
            }
        }
    }
    ApplyActive(go, node, outer, where);
    return go;
}

// Null means nothing was created for the node, and callers go on with its siblings. A prefab
// instance leaves before the object count, since its template's nodes are counted as they are
// built.
GameObject* Build(const Json& node, Transform* parent, RefScope& scope, const std::string& relPath, int depth) {
    std::string where = scope.file + ": " + (relPath.empty() ? "<root>" : relPath);
    if (!node.is_object()) {
        scope.errors->push_back(where + ": an object must be a JSON object");
        return nullptr;
    }
    if (node.contains("prefab")) return BuildPrefabInstance(node, parent, scope, relPath, depth);

    LoadBudget& budget = *scope.budget;
    if (budget.objects >= SceneLoader::kMaxObjectsPerLoad) {
        if (!budget.exhausted)
            scope.errors->push_back(where + ": one load may create at most " + std::to_string(SceneLoader::kMaxObjectsPerLoad) +
                                    " objects; the rest is not built");
        budget.exhausted = true;
        return nullptr;
    }
    ++budget.objects;
    const std::string* nameText = StringAt(node, "name");
    GameObject* go = GameObject::Create(nameText ? *nameText : std::string("GameObject"), parent);
    scope.byPath.emplace(relPath, go);
    ApplyObjectKeys(go, node, scope, where);
    if (auto it = node.find("components"); it != node.end()) {
        if (it->is_array()) AddComponents(go, *it, scope, where);
        else scope.errors->push_back(where + ": \"components\" must be a list");
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            scope.errors->push_back(where + ": \"children\" must be a list");
        } else {
            for (auto& child : *it) {
                std::string childName = child.is_object() ? NodeName(child) : "?";
                Build(child, go->transform(), scope, relPath.empty() ? childName : relPath + "/" + childName, depth);
            }
        }
    }
    ApplyActive(go, node, scope, where);
    return go;
}

void LogErrors(const std::vector<std::string>& errors) {
    for (auto& e : errors) Log::Error(e);
}

}  // namespace

bool SceneLoader::LoadInto(Scene* scene, const std::string& contentPath) {
    std::string text, error;
    if (!Content::ReadText(contentPath, text, error)) {
        Log::Error(error);
        return false;
    }
    Json j;
    if (!ParseJson(text, j, error)) {
        Log::Error(contentPath + ": " + error);
        return false;
    }
    return LoadJsonInto(scene, contentPath, j);
}

// What could be built stays in the scene even when the result is false; only a missing "objects"
// list stops the load before anything is created.
bool SceneLoader::LoadJsonInto(Scene* scene, const std::string& sourceName, const Json& sceneJson) {
    std::vector<std::string> errors;
    if (!sceneJson.is_object() || !sceneJson.contains("objects") || !sceneJson["objects"].is_array()) {
        Log::Error(sourceName + ": a scene file needs an \"objects\" list");
        return false;
    }
    World& world = World::Get();
    Scene* previous = world.activeScene();
    world.SetActiveScene(scene);  // new roots land in the scene being built
    world.BeginBatch();
    LoadBudget budget;
    RefScope scope;
    scope.file = sourceName;
    scope.errors = &errors;
    scope.budget = &budget;
    for (auto& node : sceneJson["objects"]) Build(node, nullptr, scope, node.is_object() ? NodeName(node) : "?", 0);
    // One scope serves all root objects, so this waits until the last is built and any root may
    // refer to another.
    Resolve(scope);
    world.SetActiveScene(previous);
    LogErrors(errors);
    world.EndBatch();
    return errors.empty();
}

// Builds one node as the root of its own scope. The result can be non-null although errors were
// logged; errorsOut shows them, and its old contents are replaced.
GameObject* SceneLoader::BuildNode(const std::string& sourceName, const Json& node, Transform* parent,
                                   std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    World& world = World::Get();
    world.BeginBatch();
    LoadBudget budget;
    RefScope scope;
    scope.file = sourceName;
    scope.errors = &errors;
    scope.budget = &budget;
    GameObject* go = Build(node, parent, scope, "", 0);
    Resolve(scope);
    LogErrors(errors);
    if (errorsOut) *errorsOut = errors;
    world.EndBatch();
    return go;
}

namespace {
// Turns references into text. Without a root they become full paths; with one, targets in its
// subtree get paths relative to it and others get "#" plus their instance id, which
// ScopeResolver::Defer reads back.
class DumpResolver : public ReferenceResolver {
public:
    explicit DumpResolver(const GameObject* cloneRoot = nullptr) : root_(cloneRoot) {}
    void Defer(const std::string&, std::function<void(GameObject*)>) override {}
    std::string PathOf(const GameObject* target) const override {
        if (!target) return {};
        if (!root_) return target->path();
        if (!target->transform()->IsChildOf(root_->transform())) return std::string(1, '#').append(std::to_string(target->GetInstanceID()));
        // Collected from the target upwards, then joined backwards: for Pin under Arm under the
        // root the list is [Pin, Arm] and the result "Arm/Pin", the key Build registers in the
        // copy.
        std::vector<const std::string*> names;
        for (const Transform* t = target->transform(); t != root_->transform(); t = t->parent())
            names.push_back(&t->gameObject()->name);
        if (names.empty()) return ".";  // the copied object itself
        std::string p;
        for (size_t i = names.size(); i-- > 0;) {
            p.append(*names[i]);
            if (i) p.push_back('/');
        }
        return p;
    }

private:
    const GameObject* root_;
};

Json DumpComponent(Component* c, ReferenceResolver& r) {
    Json cj = Json::object();
    cj["type"] = c->TypeName();
    FieldVisitor v(FieldVisitor::Mode::Dump, &cj, &r);
    c->VisitFields(v);
    return cj;
}
}  // namespace

// The shape differs from what Build reads: "active" here is the state in the hierarchy, and the
// Transform appears among the components.
Json SceneLoader::DumpObject(const GameObject* go, bool withChildren) {
    DumpResolver r;
    Json j = Json::object();
    j["name"] = go->name;
    j["path"] = go->path();
    j["active"] = go->activeInHierarchy();
    j["activeSelf"] = go->activeSelf();
    j["tag"] = go->tag();
    j["layer"] = ProjectSettings::LayerToName(go->layer());
    j["position"] = go->transform()->position();
    Json comps = Json::array();
    for (auto& c : go->components()) comps.push_back(DumpComponent(c.get(), r));
    j["components"] = comps;
    if (withChildren) {
        Json kids = Json::array();
        for (Transform* t : go->transform()->children()) kids.push_back(DumpObject(t->gameObject(), true));
        j["children"] = kids;
    }
    return j;
}

// One resolver rooted at go serves the whole walk, so a deep child's reference is still written
// relative to the copied root.
Json SceneLoader::CloneNode(const GameObject* go) {
    DumpResolver r(go);
    std::function<Json(const GameObject*)> node = [&](const GameObject* g) {
        Json j = Json::object();
        j["name"] = g->name;
        j["tag"] = g->tag();
        // Written as a number because a layer may be unnamed: LayerToName would then give an empty
        // string, which ApplyLayer refuses.
        j["layer"] = g->layer();
        // The object's own flag: a switched-on child under a switched-off parent must not be
        // copied as off.
        j["active"] = g->activeSelf();
        j["transform"] = DumpComponent(g->transform(), r);
        Json comps = Json::array();
        for (auto& c : g->components())
            if (c.get() != g->transform()) comps.push_back(DumpComponent(c.get(), r));
        j["components"] = comps;
        Json kids = Json::array();
        for (Transform* t : g->transform()->children()) kids.push_back(node(t->gameObject()));
        j["children"] = kids;
        return j;
    };
    return node(go);
}

}  // namespace engine
