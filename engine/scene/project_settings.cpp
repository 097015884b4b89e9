// Tags and layers.
#include "engine/scene/project_settings.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"

namespace engine {
namespace {
struct Settings {
    bool loaded = false;
    std::array<std::string, 32> layers;
    std::vector<std::string> tags;
};
Settings& S() {
    static Settings s;
    return s;
}
void Builtins(Settings& s) {
    s.layers = {};
    s.layers[0] = "Default";
    s.layers[1] = "TransparentFX";
    s.layers[2] = "Ignore Raycast";
    s.layers[4] = "Water";
    s.layers[5] = "UI";
    s.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}
}  // namespace

void ProjectSettings::Load() {
    Settings& s = S();
    Builtins(s);
    s.loaded = true;
    std::string text, error;
    if (!Content::ReadText("project.json", text, error)) {
        Log::Warning("project.json: " + error + "; only the built-in tags and layers exist");
        return;
    }
    Json j;
    if (!ParseJson(text, j, error) || !j.is_object()) {
        Log::Error("project.json: " + (error.empty() ? std::string("not an object") : error));
        return;
    }
    if (auto it = j.find("layers"); it != j.end() && it->is_object()) {
        for (auto& [name, index] : it->items()) {
            if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() > 31) {
                Log::Error("project.json: layer '" + name + "' needs an index 0..31");
                continue;
            }
            s.layers[static_cast<size_t>(index.get<int>())] = name;
        }
    }
    if (auto it = j.find("tags"); it != j.end() && it->is_array()) {
        for (auto& t : *it)
            if (t.is_string() && !IsTag(t.get<std::string>())) s.tags.push_back(t.get<std::string>());
    }
}

void ProjectSettings::EnsureLoaded() {
    if (!S().loaded) Load();
}

int ProjectSettings::NameToLayer(const std::string& name) {
    EnsureLoaded();
    for (size_t i = 0; i < 32; ++i)
        if (!name.empty() && S().layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string ProjectSettings::LayerToName(int layer) {
    EnsureLoaded();
    if (layer < 0 || layer > 31) return {};
    return S().layers[static_cast<size_t>(layer)];
}

bool ProjectSettings::IsTag(const std::string& tag) {
    auto& t = S().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

const std::vector<std::string>& ProjectSettings::tags() {
    EnsureLoaded();
    return S().tags;
}

}  // namespace engine
