// Resources: templates found by name in content/resources/ (e.g. "NoInternetPrefab").
#pragma once

#include <memory>
#include <string>

#include "engine/scene/prefab.h"

namespace engine {

class Resources {
public:
    // content/resources/<name>.json; null (with an error) when there is none.
    static std::shared_ptr<const Prefab> Load(const std::string& name);
};

}  // namespace engine
