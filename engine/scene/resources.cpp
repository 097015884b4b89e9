// Resources lookup.
#include "engine/scene/resources.h"

namespace engine {

// Maps a short name to a path under resources/ and loads it through Prefab's cache.
std::shared_ptr<const Prefab> Resources::Load(const std::string& name) {
    return Prefab::Load("resources/" + name + ".json");
}

}  // namespace engine
