// Completed-level count over the group progress keys.
#include "cosmetics/completed_levels.h"

#include <bit>
#include <string>

#include "engine/platform/preferences.h"

// Adds up the set bits of the stored masks, each counted by CountBits: a mask of 5 (binary 101)
// adds 2, and -1 adds 32.
int CountBits(int32_t mask) {
    return std::popcount(static_cast<uint32_t>(mask));
}

int CompletedLevels() {
    int sum = CountBits(engine::Preferences::GetInt("Level0", 0));
    for (int g = 1;; ++g) {
        const std::string key = "Level" + std::to_string(g);
        if (!engine::Preferences::HasKey(key)) break;
        sum += CountBits(engine::Preferences::GetInt(key, 0));
    }
    return sum;
}
