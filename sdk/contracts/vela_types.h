// Value shapes the SDK contracts pass around: text that may be none, and maps held as JSON values.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace Corvane::Plugins::Vela {

// Text that may be none. The native side and the configuration both tell "no text" apart from
// the empty text, so the contracts keep the difference.
using NullableString = std::optional<std::string>;

// Any value the JSON reader produces: text, number, bool, map, list or null (none).
using VelaValue = nlohmann::ordered_json;

// A string-keyed map of values (text, number, bool, nested map or list) in insertion order: the
// shape the JSON reader produces and the JSON writer accepts. A null value stands for none.
using VelaMap = nlohmann::ordered_json;

// A list of maps: a JSON array, or null for none.
using VelaMapList = nlohmann::ordered_json;

// A string-to-string map, or none. Callers pass a NullableStringMap explicitly where an operation
// is overloaded on VelaMap too: a bare std::map converts to either.
using StringMap = std::map<std::string, std::string>;
using NullableStringMap = std::optional<StringMap>;

}  // namespace Corvane::Plugins::Vela
