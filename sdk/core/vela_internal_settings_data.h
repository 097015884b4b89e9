// VelaInternalSettingsData: the SDK's internal build settings record (social game package).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Written by the build, read-only while the game runs. Shipped as
// content/sdk/VelaInternalSettingsData.json.
class VelaInternalSettingsData {
  public:
    bool socialGamePackage = false;

    // Where the record's resource sits under the SDK content folder (VelaResources).
    static constexpr const char* ASSET_PATH = "";

    // Loaded once per process: the resource "VelaInternalSettingsData", or a fresh record (every
    // field false) when there is none. Safe from any thread.
    static const VelaInternalSettingsData& Instance();
    // What Instance makes of a resource; nullptr (no resource) gives the fresh record.
    static VelaInternalSettingsData FromResource(const VelaValue* resource);

    // "socialGamePackage:False".
    std::string ToString() const;

  private:
    static std::unique_ptr<const VelaInternalSettingsData> _instance;
    static std::once_flag _instanceOnce;
};

}  // namespace Corvane::Plugins::Vela
