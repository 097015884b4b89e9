// BoardFactory: builds the daily board of a day and practice boards through the puzzle
// generator (which keeps a board only once the solver finds its own route the winning one), and
// mounts a built board in the content folder beside the end-of-board panel that runs it.
#pragma once

#include <cstdint>
#include <string>

#include "flow/calendar_date.h"
#include "flow/generated_level.h"

class BoardFactory {
public:
    // One verified board from (seed, difficulty); false with the generator's reason when the
    // seed gives none.
    static bool Generate(uint32_t seed, int difficulty, GeneratedLevel& out, std::string& error);
    // The day's board: its seed first, then its sub-seeds in order (DailySeed) until one is
    // verified, so every device settles on the same board. False when none of them does.
    static bool BuildDaily(const CalendarDate& date, GeneratedLevel& out, std::string& error);
    // A practice board from `seed` (the next seeds after it when it gives none).
    static bool BuildPractice(int difficulty, uint32_t seed, GeneratedLevel& out, std::string& error);
    // Mounts the board's scene (with the board panel added and its picture pointed at the mounted
    // one), solution and picture under generated/ in the content folder; earlier boards are
    // unmounted. False when the scene text is no scene.
    static bool Mount(const GeneratedLevel& level, std::string& error);
};
