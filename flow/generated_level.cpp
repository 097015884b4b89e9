// GeneratedLevel: the board's name.
#include "flow/generated_level.h"

#include <cstdio>

// Names a board by its date when daily, otherwise by difficulty and zero-padded hexadecimal seed.
std::string GeneratedLevel::Id() const {
    if (kind == Kind::Daily) return "daily-" + date.ToString();
    char buf[32];
    std::snprintf(buf, sizeof buf, "practice-%d-%08x", difficulty, static_cast<unsigned>(seed));
    return buf;
}
