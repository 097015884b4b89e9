// Scene loading and unloading.
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <deque>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// A queued load or unload, held until Update carries it out. The functions below fill it by
// position, so a change in the order of the fields must be made in those initialisers too.
struct PendingOp {
    enum class Kind { Load, Unload } kind;
    std::shared_ptr<AsyncOperation> op;
    std::string path;
    std::string name;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    // A handle and not a pointer, because the scene may be destroyed between the request and the
    // Update that serves it.
    int sceneHandle = 0;  // unload target
    int requestedFrame = 0;
    // Set once the file has been read, so a load held back by allowSceneActivation keeps its json
    // and is not read again each frame.
    bool parsed = false;
    Json json;
};

struct State {
    bool listLoaded = false;
    std::string boot;
    std::vector<std::string> scenes;
    std::deque<PendingOp> ops;
    Event<Scene*, LoadSceneMode> loaded;
    Event<Scene*> unloaded;
};
State& S() {
    static State s;
    return s;
}

// The file name without folders or its last extension: "scenes/Level.2.json" gives "Level.2".
std::string StemOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// listLoaded is set even when loading fails, so a missing or bad list is reported once and not on
// each query.
void EnsureList() {
    if (!S().listLoaded) SceneManager::LoadBuildList();
}

// Builds the scene from the already parsed p.json. Problems while building are logged, but the
// scene still counts as loaded and is returned. In Single mode the other scenes go only after the
// new one is built; in Additive mode they stay, and the active scene is not changed here.
Scene* Activate(PendingOp& p) {
    World& world = World::Get();
    Scene* scene = world.CreateScene(p.name);
    scene->path = p.path;
    scene->buildIndex = p.buildIndex;
    bool ok = SceneLoader::LoadJsonInto(scene, p.path, p.json);
    scene->isLoaded = true;
    if (!ok) Log::Error("Scene '" + p.name + "' loaded with errors (" + p.path + ")");
    if (p.mode == LoadSceneMode::Single) {
        // Collected first, so that world.scenes() is not being iterated while listeners run and
        // scenes are destroyed.
        std::vector<Scene*> others;
        Scene* keep = world.dontDestroyOnLoadScene();
        for (auto& s : world.scenes())
            if (s.get() != scene && s.get() != keep) others.push_back(s.get());
        for (Scene* s : others) {
            // Listeners are told before the destruction, while the scene can still be inspected.
            S().unloaded.Invoke(s);
            world.DestroyScene(s);
        }
        world.SetActiveScene(scene);
    }
    return scene;
}

}  // namespace

bool SceneManager::LoadBuildList(const std::string& contentPath) {
    State& s = S();
    s.listLoaded = true;
    s.scenes.clear();
    s.boot.clear();
    std::string text, error;
    if (!Content::ReadText(contentPath, text, error)) {
        Log::Error("build list: " + error);
        return false;
    }
    return LoadBuildListFromText(contentPath, text);
}

// Replaces the whole list, so a text that fails to parse leaves it empty. A wrong "boot" is
// skipped and the scenes are still read, though the result is false. Setting listLoaded also keeps
// EnsureList from later loading the file over a list given as text.
bool SceneManager::LoadBuildListFromText(const std::string& contentPath, const std::string& text) {
    State& s = S();
    s.listLoaded = true;
    s.scenes.clear();
    s.boot.clear();
    std::string error;
    Json j;
    if (!ParseJson(text, j, error) || !j.is_object()) {
        Log::Error(contentPath + ": " + (error.empty() ? "not an object" : error));
        return false;
    }
    bool ok = true;
    if (const Json* boot = MemberAt(j, "boot")) {
        if (boot->is_string()) {
            s.boot = boot->get<std::string>();
        } else {
            Log::Error(contentPath + ": " + WrongType("boot", "a scene name (text)", *boot));
            ok = false;
        }
    }
    if (const Json* scenes = MemberAt(j, "scenes")) {
        if (!scenes->is_array()) {
            Log::Error(contentPath + ": " + WrongType("scenes", "a list of scene paths", *scenes));
            return false;
        }
        // A bad entry keeps its place (it cannot be loaded) so later build indices stay right.
        for (size_t i = 0; i < scenes->size(); ++i) {
            const Json& e = (*scenes)[i];
            if (!e.is_string()) {
                Log::Error(contentPath + ": " + WrongType("scenes[" + std::to_string(i) + "]", "a scene path (text)", e));
                ok = false;
            }
            s.scenes.push_back(e.is_string() ? e.get<std::string>() : std::string());
        }
    }
    return ok;
}

int SceneManager::sceneCountInBuildSettings() {
    EnsureList();
    return static_cast<int>(S().scenes.size());
}

std::string SceneManager::bootScene() {
    EnsureList();
    return S().boot;
}

// Empty both for an index out of range and for an entry that was refused while reading the list;
// LoadSceneAsync treats the two alike.
std::string SceneManager::ScenePathByBuildIndex(int buildIndex) {
    EnsureList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(S().scenes.size())) return {};
    return S().scenes[static_cast<size_t>(buildIndex)];
}

// Compares file stems, and the first match wins: with "scenes/Main.json" and "extra/Main.json"
// listed in that order, "Main" gives 0.
int SceneManager::BuildIndexByName(const std::string& name) {
    EnsureList();
    for (size_t i = 0; i < S().scenes.size(); ++i)
        if (StemOf(S().scenes[i]) == name) return static_cast<int>(i);
    return -1;
}

// A scene outside the build list can still be loaded by name through the fallback path; its build
// index is then -1.
std::string SceneManager::ScenePathByName(const std::string& name) {
    int index = BuildIndexByName(name);
    if (index >= 0) return S().scenes[static_cast<size_t>(index)];
    return "scenes/" + name + ".json";
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    std::string path = ScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list");
        // The operation is returned already finished and never enters the queue, so Update does
        // not invoke its completed event.
        op->failed = true;
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    S().ops.push_back({PendingOp::Kind::Load, op, path, StemOf(path), buildIndex, mode, 0, Time::frameCount, false, {}});
    return op;
}

// Nothing is checked here: a name without a file is queued as well, and fails when Update tries to
// read it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    std::string path = ScenePathByName(name);
    S().ops.push_back({PendingOp::Kind::Load, op, path, StemOf(path), BuildIndexByName(name), mode, 0, Time::frameCount, false, {}});
    return op;
}

// Bypasses the queue and does the whole load before returning. A read or parse failure returns
// null before Activate runs, so the current scenes stay as they were. In Single mode the other
// scenes have been handed to DestroyScene by the time this returns, so callers should not hold on
// to their objects.
Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    PendingOp p{PendingOp::Kind::Load, nullptr, ScenePathByName(name), name, BuildIndexByName(name), mode, 0, 0, false, {}};
    std::string text, error;
    if (!Content::ReadText(p.path, text, error)) {
        Log::Error("Scene '" + name + "': " + error);
        return nullptr;
    }
    if (!ParseJson(text, p.json, error)) {
        Log::Error(p.path + ": " + error);
        return nullptr;
    }
    Scene* s = Activate(p);
    S().loaded.Invoke(s, mode);
    return s;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene || !scene->isLoaded) {
        Log::Error("Scene to unload is not loaded");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    // The mode is only a filler here, since unloads do not use it.
    PendingOp p{PendingOp::Kind::Unload, op, scene->path, scene->name, scene->buildIndex, LoadSceneMode::Additive,
                scene->handle, Time::frameCount, false, {}};
    S().ops.push_back(std::move(p));
    return op;
}

// Serves the queue in order. The index moves on only past entries that stay; erasing one brings
// the next to the same index. The size is read again on each pass because listeners may queue more
// operations.
void SceneManager::Update() {
    State& s = S();
    bool loadBlocked = false;  // a held load keeps later loads waiting behind it
    for (size_t i = 0; i < s.ops.size();) {
        PendingOp& p = s.ops[i];
        // An operation waits for a later frame than its request: one queued in frame 10 runs in
        // frame 11 at the earliest. This also keeps requests made by listeners during this Update
        // from running in it.
        if (p.requestedFrame >= Time::frameCount) {
            ++i;
            continue;
        }
        // Unloads are handled before the loadBlocked test, so a held load does not delay them.
        if (p.kind == PendingOp::Kind::Unload) {
            World& world = World::Get();
            Scene* scene = world.FindScene(p.sceneHandle);
            if (scene) {
                s.unloaded.Invoke(scene);
                world.DestroyScene(scene);
            }
            // The pointer is copied out because erasing the entry ends the life of p, and the
            // operation is still needed to report the result.
            auto op = p.op;
            s.ops.erase(s.ops.begin() + static_cast<std::ptrdiff_t>(i));
            op->isDone = true;
            op->progress = 1;
            // Two unloads queued for one scene both finish, but the second no longer finds it and
            // is marked failed.
            op->failed = scene == nullptr;
            op->completed.Invoke(op.get());
            continue;
        }
        if (loadBlocked) {
            ++i;
            continue;
        }
        if (!p.parsed) {
            p.parsed = true;
            std::string text, error;
            bool read = Content::ReadText(p.path, text, error);  // its error names the file
            // The path prefix makes error non-empty even if the parser gave no message, and the
            // test below relies on that.
            if (read && !ParseJson(text, p.json, error)) error = p.path + ": " + error;
            if (!read || !error.empty()) {
                Log::Error("Scene '" + p.name + "' couldn't be loaded: " + error);
                auto op = p.op;
                s.ops.erase(s.ops.begin() + static_cast<std::ptrdiff_t>(i));
                op->failed = true;
                op->isDone = true;
                op->progress = 1;
                op->completed.Invoke(op.get());
                continue;
            }
            // Reading and parsing are done and only activation is left; a held load stays at this
            // value.
            p.op->progress = 0.9f;
        }
        if (!p.op->allowSceneActivation) {
            loadBlocked = true;
            ++i;
            continue;
        }
        // Taken out of the queue before activation, since building the scene and the listeners it
        // triggers may change the queue. p must not be used after the erase.
        PendingOp taken = std::move(p);
        s.ops.erase(s.ops.begin() + static_cast<std::ptrdiff_t>(i));
        Scene* scene = Activate(taken);
        taken.op->scene = scene;
        // The operation is filled in before either event, so listeners of both see it finished.
        // The general loaded event comes before the operation's own completed event.
        taken.op->isDone = true;
        taken.op->progress = 1;
        s.loaded.Invoke(scene, taken.mode);
        taken.op->completed.Invoke(taken.op.get());
    }
}

// Queued operations are dropped without being marked done and without their completed event, so
// nothing should still be waiting on them. The build list and the scenes in the world are kept.
void SceneManager::Reset() {
    S().ops.clear();
    S().loaded.RemoveAllListeners();
    S().unloaded.RemoveAllListeners();
}

Scene* SceneManager::GetActiveScene() { return World::Get().activeScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded) return false;
    World::Get().SetActiveScene(scene);
    return true;
}

// Negative indices match nothing, because -1 is shared by the scenes loaded from outside the build
// list. If a scene is loaded twice, the first in the world's order is returned.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : World::Get().scenes())
        if (s->isLoaded && s->buildIndex == buildIndex && buildIndex >= 0) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().scenes())
        if (s->isLoaded && s->name == name) return s.get();
    return nullptr;
}

// The persistent scene is left out by its name, so another scene of that name would be missing
// here too.
std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    World& w = World::Get();
    for (auto& s : w.scenes())
        if (s->isLoaded && s->name != "DontDestroyOnLoad") out.push_back(s.get());
    return out;
}

// These are the shared events themselves, not copies; listeners stay attached across scene changes
// until removed or until Reset clears them.
Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }
Event<Scene*>& SceneManager::sceneUnloaded() { return S().unloaded; }

}  // namespace engine
