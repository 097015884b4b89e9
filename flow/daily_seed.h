// DailySeed: the rule that turns a calendar day into its board, the same on every device: the
// seed of the day and of its fallbacks, and the difficulty the weekday asks for.
#pragma once

#include <cstdint>

#include "flow/calendar_date.h"

class DailySeed {
public:
    // How many seeds of one day the generator is offered before the day has no board.
    static constexpr int kMaxAttempts = 32;

    // The seed tried `attempt` times after the first (0 = the day's own seed). Built from the
    // date's digits by integer mixing only, so it never depends on the compiler or the machine.
    static uint32_t SeedOf(const CalendarDate& date, int attempt = 0);
    // 1 (Monday, easiest) up to 5 (Sunday, hardest): 1 2 2 3 4 4 5 from Monday on.
    static int DifficultyOf(const CalendarDate& date);
};
