// VelaSerializedData: the record describing the build (engine, product, bundle, SDK versions).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Written by the build, read-only while the game runs (Instance hands out a const record).
// Shipped as content/sdk/VelaSerializedData.json. Absent fields read as empty text.
class VelaSerializedData {
  public:
    std::string hostVersion;  // engine version
    std::string productName;
    std::string bundleIdentifier;
    std::string bundleVersion;
    std::string androidBundleVersionCode;
    // The SDK's component versions, e.g. "VelaCore:1.0.0,VelaBanners:1.0.0".
    std::string velaVersion;
    std::string buildTime;
    std::string hostScriptingBackend;

    // Where the record's resource sits under the SDK content folder (VelaResources).
    static constexpr const char* ASSET_PATH = "";

    // Loaded once per process: the resource "VelaSerializedData", or nullptr (none) when there is
    // none. Safe from any thread.
    static const VelaSerializedData* Instance();
    // What Instance makes of a resource; nullptr (no resource) gives nullptr.
    static std::unique_ptr<VelaSerializedData> FromResource(const VelaValue* resource);

    // The text after "VelaCore:" in velaVersion, up to the next comma or the end of the text;
    // none when velaVersion has no "VelaCore:" entry.
    NullableString velaCoreVersion() const;

    // The eight fields in declared order, joined by single spaces. The crash tool sends this as
    // its build-information bread crumb.
    std::string ToString() const;

  private:
    static std::unique_ptr<const VelaSerializedData> _instance;
    static std::once_flag _instanceOnce;
};

}  // namespace Corvane::Plugins::Vela
