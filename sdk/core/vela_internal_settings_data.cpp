// VelaInternalSettingsData: loading the internal settings record and its text form.
#include "sdk/core/vela_internal_settings_data.h"

#include "engine/platform/json.h"
#include "sdk/core/vela_resources.h"

namespace Corvane::Plugins::Vela {

// Builds one settings record on first use and hands out that same const object afterwards.
// Instance asks VelaResources for the resource and passes it, or nullptr when none was found, to
// FromResource, which starts from the defaults and reads the field over them. ToString gives the
// record as text.
std::unique_ptr<const VelaInternalSettingsData> VelaInternalSettingsData::_instance;
std::once_flag VelaInternalSettingsData::_instanceOnce;

const VelaInternalSettingsData& VelaInternalSettingsData::Instance() {
    // Threads arriving during the first load wait here until _instance is set. If the load throws,
    // the flag stays unset and the next call tries again.
    std::call_once(_instanceOnce, [] {
        engine::Json resource;
        const bool found = VelaResources::Load(ASSET_PATH, "VelaInternalSettingsData", resource);
        _instance = std::make_unique<const VelaInternalSettingsData>(
            FromResource(found ? &resource : nullptr));
    });
    return *_instance;
}

VelaInternalSettingsData VelaInternalSettingsData::FromResource(const VelaValue* resource) {
    VelaInternalSettingsData data;
    if (resource) {
        VelaResources::ReadField(*resource, "VelaInternalSettingsData", "socialGamePackage",
                                 data.socialGamePackage);
    }
    return data;
}

std::string VelaInternalSettingsData::ToString() const {
    return std::string("socialGamePackage:") + (socialGamePackage ? "True" : "False");
}

}  // namespace Corvane::Plugins::Vela
