// Fuzzes content/project.json (tags and layers): wrong types and out-of-range indices are
// errors, never a crash or a layer taken from a narrowed number.
#include "engine/scene/project_settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::ProjectSettings::LoadFromText("project.json", fuzz::Text(data, size));
    for (int layer = -1; layer <= 32; ++layer) {
        const std::string name = engine::ProjectSettings::LayerToName(layer);
        if (!name.empty() && engine::ProjectSettings::NameToLayer(name) < 0) __builtin_trap();
    }
    (void)engine::ProjectSettings::IsTag("Dock");
    return 0;
}
