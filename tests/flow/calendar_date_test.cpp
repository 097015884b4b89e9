// CalendarDate: parsing, day numbers, weekdays, month paging and month names.
#include "flow/calendar_date.h"

#include <gtest/gtest.h>

namespace {

// Pins down the calendar arithmetic that the daily puzzle is built on, by comparing it with fixed
// answers. Text becomes a date, a date becomes a count of days from 1970-01-01, and both
// conversions are checked in each direction, so a fault in one shows against the other. Stepping
// by days goes through those counts, while stepping by months lands on the first of a month.
TEST(CalendarDateTest, ParsesOnlyRealDays) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2027-01-02", true},  {"2028-02-29", true},  {"2000-02-29", true},  {"9999-12-31", true},
        {"2027-02-29", false}, {"1900-02-29", false}, {"2027-13-01", false}, {"2027-00-10", false},
        {"2027-04-31", false}, {"2027-1-02", false},  {"2027/01/02", false}, {"0000-01-01", false},
        {"2027-01-02x", false}, {"", false},          {"20a7-01-02", false}, {"-027-01-02", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = CalendarDate::Parse(c.text);
        EXPECT_EQ(d.has_value(), c.valid);
        if (d) {
            EXPECT_EQ(d->ToString(), c.text);
        }
    }
}

TEST(CalendarDateTest, DayNumbersAndWeekdaysMatchKnownDays) {
    struct Case {
        CalendarDate date;
        long dayNumber;
        int weekday;  // 1 Monday … 7 Sunday
    } cases[] = {
        {{1970, 1, 1}, 0, 4},      {{1969, 12, 31}, -1, 3},  {{2000, 2, 29}, 11016, 2},
        {{2027, 1, 2}, 20820, 6},  {{2027, 1, 4}, 20822, 1}, {{2027, 1, 10}, 20828, 7},
        {{1600, 3, 1}, -135080, 3},
    };
    // Days before 1970 have negative numbers, where the C++ remainder is negative too: (n + 3) % 7
    // + 1 would give -4 for 1600-03-01 instead of 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.ToString());
        EXPECT_EQ(c.date.DayNumber(), c.dayNumber);
        EXPECT_EQ(c.date.Weekday(), c.weekday);
        EXPECT_EQ(CalendarDate::FromDayNumber(c.dayNumber), c.date);
    }
}

TEST(CalendarDateTest, ConsecutiveDayNumbersWalkTheCalendar) {
    CalendarDate d{1999, 12, 25};
    // n is the number d should have. The assertions stop at the first bad day, because d carries
    // over and a fault would repeat on each later pass.
    for (long n = d.DayNumber(); n < CalendarDate{2030, 1, 1}.DayNumber(); ++n) {
        CalendarDate next = d.AddDays(1);
        ASSERT_EQ(next.DayNumber(), n + 1) << d.ToString();
        ASSERT_TRUE(next.IsValid()) << next.ToString();
        if (d.day == CalendarDate::DaysInMonth(d.year, d.month)) {
            ASSERT_EQ(next.day, 1) << d.ToString();
        } else {
            ASSERT_EQ(next.day, d.day + 1) << d.ToString();
        }
        d = next;
    }
}

TEST(CalendarDateTest, MonthsPageAcrossYearEnds) {
    // Starting on the 31st shows that the day is dropped rather than clamped: one month on is 1
    // February, not the 28th.
    const CalendarDate jan{2027, 1, 31};
    EXPECT_EQ(jan.AddMonths(-1), (CalendarDate{2026, 12, 1}));
    EXPECT_EQ(jan.AddMonths(1), (CalendarDate{2027, 2, 1}));
    EXPECT_EQ(jan.AddMonths(-12), (CalendarDate{2026, 1, 1}));
    EXPECT_EQ(jan.AddMonths(-13), (CalendarDate{2025, 12, 1}));
    EXPECT_EQ((CalendarDate{2026, 12, 5}).AddMonths(1), (CalendarDate{2027, 1, 1}));
    // Year * 100 + month, so 2027 * 100 + 1.
    EXPECT_EQ(jan.MonthKey(), 202701);
}

TEST(CalendarDateTest, NamesMonthsOneToTwelveOnly) {
    struct Case {
        int month;
        std::string_view name, shortName;
    } cases[] = {{1, "January", "Jan"}, {5, "May", "May"},  {9, "September", "Sep"},
                 {12, "December", "Dec"}, {0, "", ""},      {13, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarDate::MonthName(c.month), c.name) << c.month;
        EXPECT_EQ(CalendarDate::MonthShortName(c.month), c.shortName) << c.month;
    }
}

}  // namespace
