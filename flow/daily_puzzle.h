// DailyPuzzle: the ways into generated boards — today's (or an archive day's) daily board and
// practice boards — and the day the game takes as today.
#pragma once

#include <cstdint>
#include <optional>

#include "flow/calendar_date.h"

class DailyPuzzle {
public:
    // The player's local day, unless a day was set (--today, tests).
    static CalendarDate Today();
    static void SetToday(std::optional<CalendarDate> today);

    // Opens the daily board of `date` through the root's scene flow. A day the calendar does not
    // offer (the future, or before its earliest month) is refused with a log line; false then.
    static bool OpenDaily(const CalendarDate& date);
    // Opens a practice board of difficulty 1-5 on a fresh seed.
    static bool OpenPractice(int difficulty);

    // Practice seeds follow one another from a start drawn at random once a run, or from the
    // given start (--practice-seed) for repeatable runs.
    static uint32_t NextPracticeSeed();
    static void SetPracticeSeedStart(uint32_t start);

    // A daily board to open instead of the menu when the root starts (--daily DATE).
    static void OpenOnStart(const CalendarDate& date);
    static std::optional<CalendarDate> TakeStartRequest();
};
