// StateDump: the player's `dump` file: frame, time, loaded scenes and their objects with every
// component's fields, preferences, log lines, and the sections subsystems add.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/json.h"

namespace app {

class StateDump {
public:
    static void AddSection(const std::string& name, std::function<engine::Json()> build);
    static engine::Json Build();
    static bool WriteFile(const std::string& path, std::string& error);
};

}  // namespace app
