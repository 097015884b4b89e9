// The completed-level count the skins window prices skins against: the set bits of the group
// progress keys "Level0", "Level1", … summed, as the application root counts them.
#pragma once

#include <cstdint>

// Set bits of a progress mask, bit 31 included (a negative stored value).
int CountBits(int32_t mask);

// "Level0" is always read (default 0); the walk then goes on through "Level1", "Level2", … and
// stops at the first key that does not exist, so a missing group key ends the count.
int CompletedLevels();
