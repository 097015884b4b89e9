// CalendarDate: civil-day arithmetic on whole numbers only (no time zones or floats involved
// once the local day is known).
#include "flow/calendar_date.h"

#include <cstdio>
#include <ctime>

namespace {

// Reads count decimal digits from position from, or gives -1 at the first character that is not a
// digit. It does no bounds check, so the caller must know that the text is long enough.
int Digits(std::string_view s, size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

bool CalendarDate::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int CalendarDate::DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1-12 has no days; the test must come before the table is indexed.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::string_view CalendarDate::MonthName(int m) {
    static constexpr std::string_view kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                    "July",    "August",   "September", "October", "November", "December"};
    if (m < 1 || m > 12) return {};
    return kNames[m - 1];
}

bool CalendarDate::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::optional<CalendarDate> CalendarDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // The length test above keeps these reads inside the text. A -1 from Digits needs no test of
    // its own, since IsValid refuses it as year, month or day.
    CalendarDate d{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2)};
    if (!d.IsValid()) return std::nullopt;
    return d;
}

CalendarDate CalendarDate::Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Days from civil and back: the era-based method (400-year eras of 146097 days), exact for every
// year of the proleptic Gregorian calendar.
long CalendarDate::DayNumber() const {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    const long y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so a negative year is shifted first to get the floor: -1
    // gives era -1, not 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp counted from March: 0 for March, 31
    // for April, 61 for May.
    const long doy = (153 * mp + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate CalendarDate::FromDayNumber(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so the last day of an era (doe 146096) gives
    // 145999 / 365 = 399 and not 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), m, d};
}

int CalendarDate::Weekday() const {
    // 1970-01-01 was a Thursday (ISO 4).
    const long n = DayNumber();
    // The remainder may be negative before 1970, hence the + 7. Day 0 gives 3 and so ISO 4; day -1
    // gives 2, a Wednesday.
    const long w = ((n % 7) + 7 + 3) % 7;  // 0 Monday
    return static_cast<int>(w) + 1;
}

CalendarDate CalendarDate::AddMonths(int months) const {
    // Months are counted from zero so that the year carries by itself: month 1 of 2027 less 12 is
    // 24312, which splits into 2026 and month 1. The split holds only while the index is not
    // negative.
    const int index = year * 12 + (month - 1) + months;
    return {index / 12, index % 12 + 1, 1};
}

std::string CalendarDate::ToString() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}
