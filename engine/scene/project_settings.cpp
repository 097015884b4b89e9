// Tags and layers.
#include "engine/scene/project_settings.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"

namespace engine {
namespace {
// Holds one process-wide table of 32 layer names and a tag list, filled from project.json on top
// of built-in names. Lookups go through EnsureLoaded, so the first one triggers the read if
// neither Load nor LoadFromText ran before. Bad entries are logged and skipped while the others
// still take effect.
struct Settings {
    bool loaded = false;
    std::array<std::string, 32> layers;
    std::vector<std::string> tags;
};
Settings& S() {
    static Settings s;
    return s;
}
// Resets both lists, so names from an earlier load are gone; slots 3 and 6 to 31 stay empty.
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
    std::string text, error;
    if (!Content::ReadText("project.json", text, error)) {
        Settings& s = S();
        Builtins(s);
        // A file that cannot be read counts as loaded too, so later lookups do not try it again.
        s.loaded = true;
        Log::Warning("project.json: " + error + "; only the built-in tags and layers exist");
        return;
    }
    LoadFromText("project.json", text);
}

bool ProjectSettings::LoadFromText(const std::string& sourceName, const std::string& text) {
    Settings& s = S();
    Builtins(s);
    // Must come before the tags are read: IsTag below calls EnsureLoaded, which would otherwise
    // start Load again from inside this function.
    s.loaded = true;
    std::string error;
    Json j;
    if (!ParseJson(text, j, error) || !j.is_object()) {
        Log::Error(sourceName + ": " + (error.empty() ? std::string("not an object") : error));
        return false;
    }
    bool ok = true;
    if (const Json* layers = MemberAt(j, "layers")) {
        if (!layers->is_object()) {
            Log::Error(sourceName + ": " + WrongType("layers", "an object of layer names and indices", *layers));
            ok = false;
        } else {
            for (auto& [name, index] : layers->items()) {
                int64_t slot = 0;
                if (!IntegerInRange(index, 0, 31, slot)) {
                    Log::Error(sourceName + ": layer '" + name + "' needs an index 0..31, got " + ShortDump(index));
                    ok = false;
                    continue;
                }
                // The range check keeps this index inside the array. A later entry for a slot
                // replaces its name: {"Ground": 0} takes the place of "Default".
                s.layers[static_cast<size_t>(slot)] = name;
            }
        }
    }
    if (const Json* tags = MemberAt(j, "tags")) {
        if (!tags->is_array()) {
            Log::Error(sourceName + ": " + WrongType("tags", "a list of tag names", *tags));
            ok = false;
        } else {
            for (size_t i = 0; i < tags->size(); ++i) {
                const Json& t = (*tags)[i];
                if (!t.is_string()) {
                    Log::Error(sourceName + ": " + WrongType("tags[" + std::to_string(i) + "]", "text", t));
                    ok = false;
                } else if (!IsTag(t.get<std::string>())) {
                    // Each tag is added once; a repeat, or a built-in such as "Player", is passed
                    // over without an error.
                    s.tags.push_back(t.get<std::string>());
                }
            }
        }
    }
    return ok;
}

void ProjectSettings::EnsureLoaded() {
    if (!S().loaded) Load();
}

int ProjectSettings::NameToLayer(const std::string& name) {
    EnsureLoaded();
    // Unnamed slots hold an empty string, so an empty name must not be compared: it would match
    // the first unnamed slot.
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
    EnsureLoaded();
    auto& t = S().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

const std::vector<std::string>& ProjectSettings::tags() {
    EnsureLoaded();
    return S().tags;
}

}  // namespace engine
