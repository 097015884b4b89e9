// BoardHash: a fingerprint of a built board, taken over the bytes of its scene and its solution
// as they are written out (decimal text), never over numbers in memory, so the same board gives
// the same hash in every run and from every compiler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class BoardHash {
public:
    // 64-bit FNV-1a over the scene text, a separator byte and the solution text.
    static uint64_t Of(std::string_view sceneText, std::string_view solutionText);
    // Sixteen lower-case hex digits.
    static std::string ToHex(uint64_t hash);
};
