// DailyCalendar: day states, wins and the streak over the month bit sets in the preferences.
#include "flow/daily_calendar.h"

#include <algorithm>

#include "engine/platform/preferences.h"

namespace {
// The day must be 1-31: day 1 is bit 0 and day 31 is bit 30, so the sign bit of the stored integer
// stays clear.
uint32_t DayMask(int day) { return 1u << static_cast<unsigned>(day - 1); }
}  // namespace

// A month without a stored key reads as 0, so none of its days is marked.
bool DailyCalendar::Bit(const std::string& key, int day) {
    return (static_cast<uint32_t>(engine::Preferences::GetInt(key, 0)) & DayMask(day)) != 0;
}

// Adds the day to the month's set and keeps the other bits. It does not save: the caller does that
// once all its keys are set.
void DailyCalendar::SetBit(const std::string& key, int day) {
    const uint32_t bits = static_cast<uint32_t>(engine::Preferences::GetInt(key, 0));
    engine::Preferences::SetInt(key, static_cast<int32_t>(bits | DayMask(day)));
}

DailyCalendar::Day DailyCalendar::DayOf(const CalendarDate& date, const CalendarDate& today) {
    const int month = date.MonthKey();
    const bool onDay = Bit(OnDayKey(month), date.day);
    // A win shows even on a day after a clock set back: what was won stays won.
    if (onDay || Bit(LateKey(month), date.day)) {
        // An on-day win without a hint gives 3 stars, with a hint 2; a late win gives 2 or, with a
        // hint, 1.
        const int stars = 3 - (Bit(HintedKey(month), date.day) ? 1 : 0) - (onDay ? 0 : 1);
        return {onDay ? DayState::WonOnDay : DayState::WonLate, stars};
    }
    if (date > today) return {DayState::Future, 0};
    if (date == today) return {DayState::Today, 0};
    return {Bit(TriedKey(month), date.day) ? DayState::Tried : DayState::Missed, 0};
}

void DailyCalendar::MarkTried(const CalendarDate& date, const CalendarDate& today) {
    // Opening a day again returns here, so it costs no further save.
    if (date > today || Bit(TriedKey(date.MonthKey()), date.day)) return;
    SetBit(TriedKey(date.MonthKey()), date.day);
    engine::Preferences::Save();
}

DailyCalendar::Win DailyCalendar::RecordWin(const CalendarDate& date, const CalendarDate& today, bool hinted) {
    if (date > today) return Win::Refused;
    const int month = date.MonthKey();
    // Tested before anything is written, so replaying a won day can neither change its stars nor
    // touch the streak.
    if (Bit(OnDayKey(month), date.day) || Bit(LateKey(month), date.day)) return Win::Again;
    const long day = date.DayNumber();
    const bool hasStreakDay = engine::Preferences::HasKey(kStreakDayKey);
    const long streakDay = engine::Preferences::GetInt(kStreakDayKey, 0);
    // The day must also lie after the last streak day. With the streak at day 100 and the clock
    // back at day 98, a win on day 98 counts as late and leaves the streak alone.
    const bool onDay = date == today && (!hasStreakDay || day > streakDay);
    // A won day is marked tried as well, whether or not MarkTried ran before.
    SetBit(TriedKey(month), date.day);
    if (hinted) SetBit(HintedKey(month), date.day);
    if (onDay) {
        SetBit(OnDayKey(month), date.day);
        const int previous = engine::Preferences::GetInt(kStreakKey, 0);
        // With a streak of 4 reached on day 100, a win on day 101 makes it 5 and a win on day 102
        // starts again at 1. The old streak day was read above, before it is overwritten here.
        const int streak = hasStreakDay && streakDay == day - 1 ? previous + 1 : 1;
        engine::Preferences::SetInt(kStreakKey, streak);
        engine::Preferences::SetInt(kStreakDayKey, static_cast<int>(day));
        engine::Preferences::SetInt(kBestStreakKey, std::max(streak, BestStreak()));
    } else {
        SetBit(LateKey(month), date.day);
    }
    engine::Preferences::Save();
    return onDay ? Win::OnDay : Win::Late;
}

int DailyCalendar::CurrentStreak(const CalendarDate& today) {
    if (!engine::Preferences::HasKey(kStreakDayKey)) return 0;
    const long streakDay = engine::Preferences::GetInt(kStreakDayKey, 0);
    // Yesterday's win keeps the streak alive through today; a streak day after today (a clock
    // set back) is not taken as broken.
    if (streakDay < today.DayNumber() - 1) return 0;
    return engine::Preferences::GetInt(kStreakKey, 0);
}

int DailyCalendar::BestStreak() { return engine::Preferences::GetInt(kBestStreakKey, 0); }

bool DailyCalendar::Playable(const CalendarDate& date, const CalendarDate& today) {
    // Validity comes first because the comparisons work on day numbers, and an impossible day such
    // as 31 February still yields one.
    if (!date.IsValid() || date > today) return false;
    // AddMonths lands on the first of the month, so the earliest month is playable as a whole,
    // whatever today's day is.
    const CalendarDate earliest = today.AddMonths(-kMonthsBack);
    return date >= earliest;
}
