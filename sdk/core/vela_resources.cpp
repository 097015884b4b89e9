// VelaResources: locating and reading the SDK's shipped records.
#include "sdk/core/vela_resources.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"

namespace Corvane::Plugins::Vela {

namespace {
// A function-local static is built on the first call, so a static initialiser elsewhere may ask
// for the folder before this file's own globals would be ready.
std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until set: then the SDK folder follows the engine's content root (--content).
std::filesystem::path& FolderSetting() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

std::filesystem::path VelaResources::Folder() {
    std::lock_guard lock(FolderMutex());
    // The default is worked out on each call and not stored, so it follows a later change of the
    // content root. Setting an empty path brings this default back.
    if (FolderSetting().empty()) return std::filesystem::path(engine::Content::Root()) / "sdk";
    return FolderSetting();
}

void VelaResources::SetFolder(std::filesystem::path folder) {
    std::lock_guard lock(FolderMutex());
    FolderSetting() = std::move(folder);
}

std::filesystem::path VelaResources::ResourceFile(std::string_view assetPath,
                                                  std::string_view name) {
    // Folder() takes the mutex and returns a copy, so no lock is held here. An empty assetPath
    // adds no folder level: "" and "VelaSettingsData" give VelaSettingsData.json directly in
    // Folder(). An absolute assetPath would replace Folder() altogether.
    return Folder() / std::filesystem::path(assetPath) / (std::string(name) + ".json");
}

bool VelaResources::Load(std::string_view assetPath, std::string_view name, VelaValue& out) {
    const std::filesystem::path file = ResourceFile(assetPath, name);
    std::error_code ec;
    // The error_code form does not throw when the file status cannot be read; that case counts as
    // no file and is not logged.
    if (!std::filesystem::is_regular_file(file, ec)) return false;

    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open leaves the stream failed but not at its end, which is caught here.
    if (!in.good() && !in.eof()) {
        engine::Log::Error("VelaResources: cannot read " + file.string());
        return false;
    }
    engine::Json parsed;
    std::string error;
    if (!engine::ParseJson(text.str(), parsed, error)) {
        engine::Log::Error("VelaResources: " + file.string() + " is not valid JSON: " + error);
        return false;
    }
    if (!parsed.is_object()) {
        engine::Log::Error("VelaResources: " + file.string() + " must hold a JSON object");
        return false;
    }
    // This is the only write to out, so a caller's value survives every failing path above.
    out = std::move(parsed);
    return true;
}

void VelaResources::ReadField(const VelaValue& resource, std::string_view record, const char* field,
                              bool& out) {
    auto it = resource.find(field);
    if (it == resource.end()) return;
    // The type is checked before the value is taken, so 1 or the text "true" is refused, not
    // converted.
    if (!it->is_boolean()) {
        engine::Log::Error(std::string(record) + ": field \"" + field + "\" must be true or false");
        return;
    }
    out = it->get<bool>();
}

void VelaResources::ReadField(const VelaValue& resource, std::string_view record, const char* field,
                              std::string& out) {
    auto it = resource.find(field);
    if (it == resource.end()) return;
    // Numbers are refused too: a version code must be written as "42", not 42.
    if (!it->is_string()) {
        engine::Log::Error(std::string(record) + ": field \"" + field + "\" must be text");
        return;
    }
    out = it->get<std::string>();
}

}  // namespace Corvane::Plugins::Vela
