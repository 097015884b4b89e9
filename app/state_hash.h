// StateHash: one number for the game's state after a frame (object transforms, rope points, lit
// pins, preferences), so two runs of the same input can be compared frame by frame (--hash).
#pragma once

#include <cstdint>
#include <string>

namespace app {

class StateHash {
public:
    // Over every object of every loaded scene in hierarchy order: path, active state, world
    // position, rotation and scale (by their bits); each rope's points; each pin's lit state;
    // and the preferences as they would be written.
    static uint64_t Compute();
    // 16 lowercase hex digits.
    static std::string ToHex(uint64_t hash);
};

}  // namespace app
