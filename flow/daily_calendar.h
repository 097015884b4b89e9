// DailyCalendar: the player's record of daily boards, kept in the preferences: per month one bit
// set of the days won on their own day, one of the days won later (archive), one of the days
// tried and one of the wins that used a hint; beside them the current streak (with the day it
// reached) and the best streak. A streak counts consecutive days won on their own day.
#pragma once

#include <cstdint>
#include <string>

#include "flow/calendar_date.h"

class DailyCalendar {
public:
    enum class DayState { Future, Today, Missed, Tried, WonOnDay, WonLate };
    struct Day {
        DayState state = DayState::Future;
        int stars = 0;  // 1-3 for a won day: 3, one less for a hint, one less for a late win
    };
    enum class Win {
        OnDay,    // won on its own day: the streak grows (or starts again at 1)
        Late,     // an archive win: marked, the streak unchanged
        Again,    // the day was won before: nothing changes
        Refused,  // a day after today cannot be played
    };

    // Month bit sets, named by year * 100 + month ("DailyDay202701"); bit d-1 is day d.
    static std::string OnDayKey(int monthKey) { return "DailyDay" + std::to_string(monthKey); }
    static std::string LateKey(int monthKey) { return "DailyLate" + std::to_string(monthKey); }
    static std::string TriedKey(int monthKey) { return "DailyTried" + std::to_string(monthKey); }
    static std::string HintedKey(int monthKey) { return "DailyHinted" + std::to_string(monthKey); }
    static constexpr const char* kStreakKey = "DailyStreak";
    static constexpr const char* kStreakDayKey = "DailyStreakDay";  // day number of its last win
    static constexpr const char* kBestStreakKey = "DailyBestStreak";
    // How far back the calendar lets the player page and play.
    static constexpr int kMonthsBack = 12;

    static Day DayOf(const CalendarDate& date, const CalendarDate& today);
    // The board of `date` was opened on `today` (a future date is ignored). Written at once.
    static void MarkTried(const CalendarDate& date, const CalendarDate& today);
    // The board of `date` was won on `today`. Every key the win changes is set before one save,
    // so a process killed while saving leaves the record before the win or the one after it.
    // A win dated before the streak's last day (the device clock was set back) counts as late.
    static Win RecordWin(const CalendarDate& date, const CalendarDate& today, bool hinted);
    // The streak as the player sees it on `today`: 0 once a day has passed without an on-day win.
    static int CurrentStreak(const CalendarDate& today);
    static int BestStreak();
    // Whether the calendar offers `date` for play on `today`: not in the future, not before the
    // earliest month it shows.
    static bool Playable(const CalendarDate& date, const CalendarDate& today);

private:
    static bool Bit(const std::string& key, int day);
    static void SetBit(const std::string& key, int day);
};
