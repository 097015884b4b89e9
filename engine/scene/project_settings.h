// ProjectSettings: the tags and layer names of content/project.json.
#pragma once

#include <string>
#include <vector>

namespace engine {

class ProjectSettings {
public:
    // Reads content/project.json; the built-in layers ("Default" 0, "TransparentFX" 1,
    // "Ignore Raycast" 2, "Water" 4, "UI" 5) are always there.
    static void Load();
    // The same from text (the fuzzer and tests); sourceName names it in errors. False when
    // anything in it was refused (what read well still applies).
    static bool LoadFromText(const std::string& sourceName, const std::string& text);
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);        // "" when unnamed
    static bool IsTag(const std::string& tag);
    static const std::vector<std::string>& tags();

private:
    static void EnsureLoaded();
};

}  // namespace engine
