// VelaLocalConfig: the SDK configuration JSON, read by key path with exact type tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Parsed once at construction and read-only after, so it may be shared between threads. A value
// of another type never converts: 30.5 is not a long, "30" is not a number, 1 is not a bool.
class VelaLocalConfig {
  public:
    using Path = std::vector<std::string>;

    // Keeps the text only if it parses to a JSON object; otherwise logs the error
    // "failed to parse local config json." and every lookup answers its default.
    explicit VelaLocalConfig(const NullableString& configJson);

    // The value at the key path, or nullptr (none) when a key is missing, a step passes through a
    // value that is not an object, the value is JSON null, or the path is empty.
    const VelaValue* Get(const Path& path) const;
    // The value if it is text, else def.
    NullableString GetString(const Path& path, const NullableString& def) const;
    // The value if it is an integer that fits 64 bits, else def. A number written with a decimal
    // point or an exponent is a double and gives def.
    int64_t GetLong(const Path& path, int64_t def) const;
    // The value if it is a boolean, else def.
    bool GetBool(const Path& path, bool def) const;
    // The value if it is a list, else nullptr (none).
    const VelaMapList* GetArray(const Path& path) const;

    // Whether the text parsed; false means every lookup gives its default.
    bool IsValid() const { return _velaConfig != nullptr; }

  private:
    std::shared_ptr<const VelaValue> _velaConfig;  // a JSON object, or null when parsing failed
};

}  // namespace Corvane::Plugins::Vela
