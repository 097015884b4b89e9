// DailySeed, BoardHash and DailyShare: the rules every device must agree on, and the share line.
#include <gtest/gtest.h>

#include <set>

#include "flow/board_hash.h"
#include "flow/daily_seed.h"
#include "flow/daily_share.h"

namespace {

// Fixed answers: a change here changes every player's board of the day.
TEST(DailySeedTest, SeedsAreFixedNumbersOfTheDate) {
    // The attempt defaults to the first, and the same date must give the same seed on every call.
    EXPECT_EQ(DailySeed::SeedOf({2027, 1, 2}), DailySeed::SeedOf({2027, 1, 2}));
    EXPECT_EQ(DailySeed::SeedOf({2027, 1, 2}), 3516443119u);
    // A later attempt for the same date has its own fixed seed.
    EXPECT_EQ(DailySeed::SeedOf({2027, 1, 2}, 1), 1360769556u);
}

// insert reports false for a seed already seen, so a clash between two days, or between attempts
// of one or two days, fails with the date and attempt that met it.
TEST(DailySeedTest, DaysAndSubSeedsAllDiffer) {
    std::set<uint32_t> seen;
    CalendarDate d{2027, 1, 1};
    for (int i = 0; i < 366; ++i, d = d.AddDays(1))
        for (int attempt = 0; attempt < DailySeed::kMaxAttempts; ++attempt)
            EXPECT_TRUE(seen.insert(DailySeed::SeedOf(d, attempt)).second) << d.ToString() << " attempt " << attempt;
}

TEST(DailySeedTest, DifficultyRisesThroughTheWeek) {
    // 2027-01-04 is a Monday.
    const int expected[7] = {1, 2, 2, 3, 4, 4, 5};
    // Three weeks show that the pattern depends on the weekday alone; i = 5 is Saturday,
    // difficulty 4.
    for (int week = 0; week < 3; ++week)
        for (int i = 0; i < 7; ++i) {
            const CalendarDate d = CalendarDate{2027, 1, 4}.AddDays(week * 7 + i);
            EXPECT_EQ(DailySeed::DifficultyOf(d), expected[i]) << d.ToString();
        }
}

TEST(BoardHashTest, HashesTheWrittenBytes) {
    EXPECT_EQ(BoardHash::ToHex(BoardHash::Of("", "")), "af63bd4c8601b7df");
    EXPECT_EQ(BoardHash::Of("{\"objects\": []}", "press 0 1\n"), BoardHash::Of("{\"objects\": []}", "press 0 1\n"));
    // The separator keeps the two texts apart: moving bytes from one to the other changes it.
    EXPECT_NE(BoardHash::Of("ab", "c"), BoardHash::Of("a", "bc"));
    EXPECT_NE(BoardHash::Of("scene", "press 0 1"), BoardHash::Of("scene", "press 0 2"));
    // Padded to 16 digits, so hashes have one length whatever their value.
    EXPECT_EQ(BoardHash::ToHex(0x1234), "0000000000001234");
}

// Seconds are cut, not rounded: 83.9 gives 1:23. Hours appear only when needed: 3723 = 3600 + 2 *
// 60 + 3 gives 1:02:03. A negative time shows as 0:00.
TEST(DailyShareTest, ShareLines) {
    struct Case {
        CalendarDate date;
        int ropes;
        double seconds;
        int hints;
        // When false, "played later" replaces the streak, whatever its value.
        bool onItsDay;
        int streak;
        const char* text;
    } cases[] = {
        {{2027, 1, 2}, 3, 83.9, 0, true, 5, "Pinstring daily 2027-01-02 · 3 ropes · 1:23 · no hints · streak 5"},
        {{2027, 1, 2}, 1, 7.2, 1, true, 1, "Pinstring daily 2027-01-02 · 1 rope · 0:07 · 1 hint · streak 1"},
        {{2026, 12, 31}, 2, 3723, 2, false, 0, "Pinstring daily 2026-12-31 · 2 ropes · 1:02:03 · 2 hints · played later"},
        {{2027, 3, 9}, 4, -1, 0, true, 12, "Pinstring daily 2027-03-09 · 4 ropes · 0:00 · no hints · streak 12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyShare::Text(c.date, c.ropes, c.seconds, c.hints, c.onItsDay, c.streak), c.text);
}

}  // namespace
