// SceneManager: the build list, asynchronous loads and unloads, the active scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Progress of a load or unload. A load completes on a later frame than the one that asked; while
// allowSceneActivation is false it stops at progress 0.9 and the scene's objects do not exist.
class AsyncOperation {
public:
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;
    Scene* scene = nullptr;  // the loaded scene once done (null for unloads and failures)
    bool failed = false;
    Event<AsyncOperation*> completed;
};

class SceneManager {
public:
    // Reads content/scenes.json: {"boot": "title", "scenes": ["scenes/main.json", ...]}; the
    // position in "scenes" is the build index.
    static bool LoadBuildList(const std::string& contentPath = "scenes.json");
    // The same from text (the fuzzer and tests); sourceName names it in errors.
    static bool LoadBuildListFromText(const std::string& sourceName, const std::string& text);
    static int sceneCountInBuildSettings();
    static std::string bootScene();
    static std::string ScenePathByBuildIndex(int buildIndex);
    // A scene by name: the build list's entry of that stem, else "scenes/<name>.json".
    static std::string ScenePathByName(const std::string& name);
    static int BuildIndexByName(const std::string& name);

    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up, tests); returns the scene or null on failure.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByBuildIndex(int buildIndex);  // a loaded one, or null
    static Scene* GetSceneByName(const std::string& name);
    static std::vector<Scene*> LoadedScenes();           // without the keep-alive scene

    // Advances pending operations; the frame loop calls it once a frame.
    static void Update();
    static void Reset();

    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
};

}  // namespace engine
