// VelaSerializedData: loading the build record, its text form and the SDK core version.
#include "sdk/core/vela_serialized_data.h"

#include <algorithm>
#include <string_view>

#include "engine/platform/json.h"
#include "sdk/core/vela_resources.h"

namespace Corvane::Plugins::Vela {

// Both statics have constexpr constructors, so they are ready before any dynamic initialiser could
// call Instance().
std::unique_ptr<const VelaSerializedData> VelaSerializedData::_instance;
std::once_flag VelaSerializedData::_instanceOnce;

const VelaSerializedData* VelaSerializedData::Instance() {
    // Concurrent first callers wait here until the load has finished, so the read of _instance
    // below needs no lock. A load that finds nothing also uses up the flag: the answer stays null
    // for the rest of the process, even if SetFolder later names another folder.
    std::call_once(_instanceOnce, [] {
        engine::Json resource;
        if (VelaResources::Load(ASSET_PATH, "VelaSerializedData", resource))
            _instance = FromResource(&resource);
    });
    return _instance.get();
}

std::unique_ptr<VelaSerializedData> VelaSerializedData::FromResource(const VelaValue* resource) {
    if (!resource) return nullptr;
    auto data = std::make_unique<VelaSerializedData>();
    constexpr std::string_view kRecord = "VelaSerializedData";
    // A field that is absent or of the wrong type keeps its empty text and does not stop the
    // others, so a partial record still loads.
    VelaResources::ReadField(*resource, kRecord, "hostVersion", data->hostVersion);
    VelaResources::ReadField(*resource, kRecord, "productName", data->productName);
    VelaResources::ReadField(*resource, kRecord, "bundleIdentifier", data->bundleIdentifier);
    VelaResources::ReadField(*resource, kRecord, "bundleVersion", data->bundleVersion);
    VelaResources::ReadField(*resource, kRecord, "androidBundleVersionCode",
                             data->androidBundleVersionCode);
    VelaResources::ReadField(*resource, kRecord, "velaVersion", data->velaVersion);
    VelaResources::ReadField(*resource, kRecord, "buildTime", data->buildTime);
    VelaResources::ReadField(*resource, kRecord, "hostScriptingBackend",
                             data->hostScriptingBackend);
    return data;
}

NullableString VelaSerializedData::velaCoreVersion() const {
    constexpr std::string_view kEntry = "VelaCore:";
    // For "VelaCore:1.0.0,VelaBanners:1.0.0" entry is 0, start is 9 and the comma is at 14, which
    // gives "1.0.0".
    const size_t entry = velaVersion.find(kEntry);
    if (entry == std::string::npos) return std::nullopt;
    const size_t start = entry + kEntry.size();
    // The core entry may be the last one, with no comma after it: it then runs to the end.
    const size_t end = std::min(velaVersion.find(',', start), velaVersion.size());
    // The search for the comma begins at start, so end is never below it. A bare "VelaCore:" gives
    // empty text, not none.
    return velaVersion.substr(start, end - start);
}

std::string VelaSerializedData::ToString() const {
    // Empty fields keep their separators, so a record with nothing filled in gives seven spaces.
    return hostVersion + " " + productName + " " + bundleIdentifier + " " + bundleVersion + " " +
           androidBundleVersionCode + " " + velaVersion + " " + buildTime + " " +
           hostScriptingBackend;
}

}  // namespace Corvane::Plugins::Vela
