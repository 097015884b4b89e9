// VelaSettingsData: the build settings record the SDK reads (universal build, APK, manifest
// update).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Written by the build, read-only while the game runs. Shipped as
// content/sdk/VelaSettingsData.json.
class VelaSettingsData {
  public:
    bool universalBuild = false;
    bool buildAPK = false;
    bool UpdateManifest = false;

    // Where the record's resource sits under the SDK content folder (VelaResources).
    static constexpr const char* ASSET_PATH = "";

    // Loaded once per process: the resource "VelaSettingsData", or a record with every field
    // false when there is none. Safe from any thread.
    static const VelaSettingsData& Instance();
    // What Instance makes of a resource; nullptr (no resource) gives the all-false record.
    static VelaSettingsData FromResource(const VelaValue* resource);

    // "universalBuild:True, buildAPK:False, updateManifest:False".
    std::string ToString() const;

  private:
    static std::unique_ptr<const VelaSettingsData> _instance;
    static std::once_flag _instanceOnce;
};

}  // namespace Corvane::Plugins::Vela
