// Fuzzes the SDK's settings records (VelaSettingsData, VelaInternalSettingsData,
// VelaSerializedData) as resource files: the input is each record's file in turn.
#include "engine/platform/json.h"
#include "fuzz/fuzz_support.h"
#include "sdk/core/vela_internal_settings_data.h"
#include "sdk/core/vela_resources.h"
#include "sdk/core/vela_serialized_data.h"
#include "sdk/core/vela_settings_data.h"

using namespace Corvane::Plugins::Vela;

// Stores the same input bytes as three resource files in a scratch folder, then loads each back
// and builds its record from it. The results are discarded with no check on them, so a finding
// shows only as a crash or similar abort.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::filesystem::path folder = fuzz::ScratchFolder() / "sdk";
    VelaResources::SetFolder(folder);
    const std::string text = fuzz::Text(data, size);
    for (const char* name : {"VelaSettingsData", "VelaInternalSettingsData", "VelaSerializedData"})
        fuzz::WriteFile(VelaResources::ResourceFile("", name), text);
    // One value serves all three loads; each record is built only if its own load succeeded, so
    // leftovers from an earlier file don't pass for it.
    VelaValue resource;
    if (VelaResources::Load("", "VelaSettingsData", resource)) (void)VelaSettingsData::FromResource(&resource);
    if (VelaResources::Load("", "VelaInternalSettingsData", resource)) (void)VelaInternalSettingsData::FromResource(&resource);
    if (VelaResources::Load("", "VelaSerializedData", resource)) (void)VelaSerializedData::FromResource(&resource);
    return 0;
}
