// BoardHash: FNV-1a over the board's written bytes.
#include "flow/board_hash.h"

#include <cstdio>

namespace {

uint64_t Fnv(uint64_t h, std::string_view bytes) {
    // Unsigned, so bytes from 0x80 up are not sign-extended into the high bits.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace

uint64_t BoardHash::Of(std::string_view sceneText, std::string_view solutionText) {
    uint64_t h = Fnv(0xCBF29CE484222325ull, sceneText);
    // The zero byte marks the boundary: "ab" + "c" and "a" + "bc" feed different bytes. The
    // explicit length keeps it from being an empty string.
    h = Fnv(h, std::string_view("\0", 1));
    return Fnv(h, solutionText);
}

std::string BoardHash::ToHex(uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}
