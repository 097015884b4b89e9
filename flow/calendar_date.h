// CalendarDate: a day of the proleptic Gregorian calendar (year, month 1-12, day 1-31), with the
// day arithmetic the daily puzzle needs: days since 1970-01-01, weekdays, month lengths and the
// player's local day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    // "YYYY-MM-DD" with a real day of a year from 1 to 9999; anything else is nullopt.
    static std::optional<CalendarDate> Parse(std::string_view text);
    // The local calendar day of the device now (the player's day, not UTC's).
    static CalendarDate Today();
    static CalendarDate FromDayNumber(long days);  // days since 1970-01-01
    static int DaysInMonth(int year, int month);
    static bool IsLeapYear(int year);
    // "January" … "December" for month 1-12; "" otherwise.
    static std::string_view MonthName(int month);
    // Its first three letters: "Jan" … "Dec"; "" outside 1-12.
    static std::string_view MonthShortName(int month) { return MonthName(month).substr(0, 3); }

    long DayNumber() const;  // days since 1970-01-01 (negative before it)
    // 1 Monday … 7 Sunday (ISO weekday).
    int Weekday() const;
    CalendarDate AddDays(long days) const { return FromDayNumber(DayNumber() + days); }
    // The first day of the month `months` away (negative: earlier).
    CalendarDate AddMonths(int months) const;
    std::string ToString() const;  // "YYYY-MM-DD"
    // year * 100 + month, e.g. 202701: names the month's preference keys.
    int MonthKey() const { return year * 100 + month; }
    bool IsValid() const;

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
    friend auto operator<=>(const CalendarDate& a, const CalendarDate& b) { return a.DayNumber() <=> b.DayNumber(); }
};
