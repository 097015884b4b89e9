// VelaSettingsData: loading the build settings record and its text form.
#include "sdk/core/vela_settings_data.h"

#include "engine/platform/json.h"
#include "sdk/core/vela_resources.h"

namespace Corvane::Plugins::Vela {

namespace {
const char* BoolText(bool value) {
    return value ? "True" : "False";
}
}  // namespace

std::unique_ptr<const VelaSettingsData> VelaSettingsData::_instance;
std::once_flag VelaSettingsData::_instanceOnce;

const VelaSettingsData& VelaSettingsData::Instance() {
    std::call_once(_instanceOnce, [] {
        engine::Json resource;
        const bool found = VelaResources::Load(ASSET_PATH, "VelaSettingsData", resource);
        // A record is stored whether or not the load succeeded, which is what makes the
        // dereference below valid. FromResource copies the values out, so the record does not
        // depend on the local resource.
        _instance =
            std::make_unique<const VelaSettingsData>(FromResource(found ? &resource : nullptr));
    });
    return *_instance;
}

VelaSettingsData VelaSettingsData::FromResource(const VelaValue* resource) {
    VelaSettingsData data;
    // Without a resource the in-class initialisers stand, so each field stays false; a member that
    // is not a boolean has the same effect on its own field.
    if (resource) {
        VelaResources::ReadField(*resource, "VelaSettingsData", "universalBuild",
                                 data.universalBuild);
        VelaResources::ReadField(*resource, "VelaSettingsData", "buildAPK", data.buildAPK);
        // The member name begins with a capital U here, while ToString writes it as
        // updateManifest.
        VelaResources::ReadField(*resource, "VelaSettingsData", "UpdateManifest",
                                 data.UpdateManifest);
    }
    return data;
}

std::string VelaSettingsData::ToString() const {
    // The explicit std::string is needed because two character pointers cannot be joined with +.
    return std::string("universalBuild:") + BoolText(universalBuild) +
           ", buildAPK:" + BoolText(buildAPK) + ", updateManifest:" + BoolText(UpdateManifest);
}

}  // namespace Corvane::Plugins::Vela
