// VelaLocalConfig: parsing the configuration text and walking key paths through it.
#include "sdk/core/vela_local_config.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Corvane::Plugins::Vela {

VelaLocalConfig::VelaLocalConfig(const NullableString& configJson) {
    if (configJson) {
        engine::Json parsed;
        std::string error;
        if (engine::ParseJson(*configJson, parsed, error) && parsed.is_object()) {
            _velaConfig = std::make_shared<const engine::Json>(std::move(parsed));
            return;
        }
    }
    engine::Log::Error("failed to parse local config json.");
}

const VelaValue* VelaLocalConfig::Get(const Path& path) const {
    // An empty path names no value; answering none keeps a caller's mistake from reading past
    // the end of the path.
    if (path.empty() || !_velaConfig) return nullptr;
    const engine::Json* node = _velaConfig.get();
    for (size_t i = 0;; ++i) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(path[i]);
        if (it == node->end()) return nullptr;
        if (i + 1 == path.size()) return it->is_null() ? nullptr : &*it;
        node = &*it;
    }
}

NullableString VelaLocalConfig::GetString(const Path& path, const NullableString& def) const {
    const engine::Json* value = Get(path);
    if (value && value->is_string()) return value->get<std::string>();
    return def;
}

int64_t VelaLocalConfig::GetLong(const Path& path, int64_t def) const {
    const engine::Json* value = Get(path);
    if (!value) return def;
    if (value->is_number_unsigned()) {
        // Non-negative integers are held unsigned; one beyond the signed range is not a long.
        auto u = value->get<uint64_t>();
        return u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? static_cast<int64_t>(u)
                   : def;
    }
    if (value->is_number_integer()) return value->get<int64_t>();
    return def;
}

bool VelaLocalConfig::GetBool(const Path& path, bool def) const {
    const engine::Json* value = Get(path);
    if (value && value->is_boolean()) return value->get<bool>();
    return def;
}

const VelaMapList* VelaLocalConfig::GetArray(const Path& path) const {
    const engine::Json* value = Get(path);
    return value && value->is_array() ? value : nullptr;
}

}  // namespace Corvane::Plugins::Vela
