// Fuzzes the level catalog (catalogs/levels.json): any bytes give a catalog that keeps the
// numbering rules, or an error.
#include "flow/level_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string error;
    auto catalog = LevelData::Parse(fuzz::Text(data, size), "catalogs/levels.json", error);
    if (!catalog) return 0;
    if (!catalog->Validate().empty()) __builtin_trap();  // a loaded catalog keeps the rules
    int number = 0;
    for (const auto& level : catalog->NumberedLevels()) {
        if (level.levelNumber != ++number || !level.group || !level.level) __builtin_trap();
        (void)LevelData::ProgressKey(level.groupIndex);
        (void)LevelData::ProgressBit(level.levelNumber);
    }
    if (number != catalog->LevelCount()) __builtin_trap();
    return 0;
}
