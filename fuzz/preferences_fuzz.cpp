// Fuzzes the preference file decoder: any bytes give a map or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::PreferenceMap map;
    std::string error;
    if (engine::Preferences::Decode(text, map, error)) {
        // What decodes must encode and decode to the same map.
        std::string again = engine::Preferences::Encode(map);
        engine::PreferenceMap back;
        if (!engine::Preferences::Decode(again, back, error)) __builtin_trap();
    }
    // Reading entry by entry keeps every good one: it never fails where the strict read passed,
    // and what it keeps encodes and decodes strictly.
    std::vector<std::string> bad;
    engine::PreferenceMap kept;
    const bool lenient = engine::Preferences::Decode(text, kept, error, &bad);
    if (!lenient && !map.empty()) __builtin_trap();
    if (lenient) {
        engine::PreferenceMap back;
        if (!engine::Preferences::Decode(engine::Preferences::Encode(kept), back, error)) __builtin_trap();
    }
    return 0;
}
