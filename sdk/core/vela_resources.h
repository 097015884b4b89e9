// VelaResources: the folder the SDK's build records and package version files ship in, and
// reading a record from it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// A resource named N under the asset path P is the file Folder()/P/N.json, a JSON object whose
// members are the record's fields by name. The SDK records keep P empty, so they sit directly in
// content/sdk/ (content/sdk/VelaSettingsData.json and so on); see content/sdk/README.md.
class VelaResources {
  public:
    // content/sdk/ of the source tree unless SetFolder chose another one (the player points it at
    // the content it ships with). Safe from any thread.
    static std::filesystem::path Folder();
    static void SetFolder(std::filesystem::path folder);

    static std::filesystem::path ResourceFile(std::string_view assetPath, std::string_view name);

    // Reads the resource into out and returns true. Returns false when there is no such file; a
    // file that cannot be read, does not parse or is not a JSON object is logged as an error
    // naming the file and also gives false.
    static bool Load(std::string_view assetPath, std::string_view name, VelaValue& out);

    // Field readers for the records: an absent member leaves `out` alone; a member of another
    // type is logged as an error naming the record and the field, and leaves `out` alone too.
    static void ReadField(const VelaValue& resource, std::string_view record, const char* field,
                          bool& out);
    static void ReadField(const VelaValue& resource, std::string_view record, const char* field,
                          std::string& out);
};

}  // namespace Corvane::Plugins::Vela
