// Scene: one loaded scene file (or the run-time scene) and its root objects in order.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

struct Scene {
    int handle = 0;          // unique while the run lasts
    std::string name;        // file stem, e.g. "main", "level3"
    std::string path;        // content-relative path of the file, empty for run-time scenes
    int buildIndex = -1;     // position in the build list, -1 when not in it
    bool isLoaded = false;
    std::vector<GameObject*> roots;

    const std::vector<GameObject*>& GetRootGameObjects() const { return roots; }
};

}  // namespace engine
