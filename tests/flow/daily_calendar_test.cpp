// DailyCalendar: the streak and day states over sequences of wins, and the record surviving a
// process killed while it saves.
#include "flow/daily_calendar.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "tests/support/saving_child.h"

namespace {

using Day = DailyCalendar::DayState;
using Win = DailyCalendar::Win;

// Replays histories of daily wins against a real preferences file and checks the streak, the best
// streak and the state of single days. Dates and "today" are both passed in, so no case depends on
// the clock of the machine. The record lives in the process-wide preferences, which the fixture
// opens on a file of its own before a test and closes after it. The last test hands that file to a
// child process that is killed while saving, then reads back what is left. Input text must be a
// real date, since the parsed optional is dereferenced unchecked.
CalendarDate D(const char* text) { return *CalendarDate::Parse(text); }

// Gives each test its own directory, named from the process id and the test name, so that tests
// running in parallel processes don't share a record.
class DailyCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pinstring_daily_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would otherwise bring its old
        // wins into this test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "preferences.json").string();
        engine::Preferences::Open(file_);
    }
    void TearDown() override {
        // Closed before the directory goes, so the preferences no longer refer to a file that is
        // being removed.
        engine::Preferences::Close();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string file_;
};

// One step of a player's history: the board of `date` won (or only opened) on `today`.
struct Step {
    const char* date;
    const char* today;
    // Whether a hint was used; it costs a star but leaves the streak alone.
    bool hinted = false;
    // Calls MarkTried instead of RecordWin, and then expect is not looked at.
    bool onlyOpened = false;
    Win expect = Win::OnDay;
};
struct Look {
    const char* date;
    Day state;
    // Three for a win, less one for a hint and less one for lateness, so a late win with a hint
    // leaves 1. Days not won have 0.
    int stars = 0;
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    const char* seenOn;  // the day the player looks at the calendar
    // The streak as it looks on seenOn, which can be 0 while the stored one is higher: wins on the
    // 1st and 2nd seen on the 4th give 0, but seen on the 3rd still 2.
    int streak;
    int best;
    std::vector<Look> looks;
};

// A win extends the streak only when it is made on its own day and that day follows the last
// streak day. A day earlier than the last streak day counts as late even if today agrees, so
// setting the clock back gains nothing. A repeated win returns Again and keeps the first result,
// including its stars.
TEST_F(DailyCalendarTest, StreaksAndDaysOverSequencesOfPlay) {
    const std::vector<Sequence> sequences = {
        {"won today", {{"2027-01-02", "2027-01-02"}}, "2027-01-02", 1, 1,
         {{"2027-01-02", Day::WonOnDay, 3}, {"2027-01-01", Day::Missed}, {"2027-01-03", Day::Future}}},
        {"three days running", {{"2027-01-01", "2027-01-01"}, {"2027-01-02", "2027-01-02"}, {"2027-01-03", "2027-01-03"}},
         "2027-01-03", 3, 3, {}},
        {"yesterday's win keeps the streak through today", {{"2027-01-01", "2027-01-01"}, {"2027-01-02", "2027-01-02"}},
         "2027-01-03", 2, 2, {{"2027-01-03", Day::Today}}},
        {"a missed day breaks it", {{"2027-01-01", "2027-01-01"}, {"2027-01-02", "2027-01-02"}, {"2027-01-04", "2027-01-04"}},
         "2027-01-04", 1, 2, {{"2027-01-03", Day::Missed}}},
        {"a day passing without a win shows it broken", {{"2027-01-01", "2027-01-01"}, {"2027-01-02", "2027-01-02"}},
         "2027-01-04", 0, 2, {}},
        {"a late win marks the day but does not extend the streak",
         {{"2027-01-01", "2027-01-01"}, {"2027-01-02", "2027-01-03", false, false, Win::Late}, {"2027-01-03", "2027-01-03"}},
         "2027-01-03", 1, 1, {{"2027-01-02", Day::WonLate, 2}, {"2027-01-03", Day::WonOnDay, 3}}},
        {"across a month end", {{"2027-01-31", "2027-01-31"}, {"2027-02-01", "2027-02-01"}}, "2027-02-01", 2, 2,
         {{"2027-01-31", Day::WonOnDay, 3}}},
        {"across a year end", {{"2026-12-30", "2026-12-30"}, {"2026-12-31", "2026-12-31"}, {"2027-01-01", "2027-01-01"}},
         "2027-01-01", 3, 3, {{"2026-12-31", Day::WonOnDay, 3}}},
        {"through a leap day", {{"2028-02-28", "2028-02-28"}, {"2028-02-29", "2028-02-29"}, {"2028-03-01", "2028-03-01"}},
         "2028-03-01", 3, 3, {}},
        {"a clock set back: the earlier day counts as late and the streak stands",
         {{"2027-01-04", "2027-01-04"}, {"2027-01-05", "2027-01-05"}, {"2027-01-03", "2027-01-03", false, false, Win::Late}},
         "2027-01-03", 2, 2, {{"2027-01-03", Day::WonLate, 2}, {"2027-01-05", Day::WonOnDay, 3}}},
        {"the clock set back to the streak's own day: a second board of it is late",
         {{"2027-01-05", "2027-01-05"}, {"2027-01-04", "2027-01-04", false, false, Win::Late}}, "2027-01-05", 1, 1, {}},
        {"winning a day twice changes nothing",
         {{"2027-01-02", "2027-01-02", true}, {"2027-01-02", "2027-01-02", false, false, Win::Again},
          {"2027-01-02", "2027-01-05", false, false, Win::Again}},
         "2027-01-02", 1, 1, {{"2027-01-02", Day::WonOnDay, 2}}},
        {"a future day is refused", {{"2027-01-05", "2027-01-03", false, false, Win::Refused}}, "2027-01-05", 0, 0,
         {{"2027-01-05", Day::Today}}},
        {"hints and lateness cost stars", {{"2027-01-01", "2027-01-03", true, false, Win::Late}, {"2027-01-03", "2027-01-03", true}},
         "2027-01-03", 1, 1, {{"2027-01-01", Day::WonLate, 1}, {"2027-01-03", Day::WonOnDay, 2}}},
        {"opened but not won is tried",
         {{"2027-01-01", "2027-01-01", false, true}, {"2027-01-03", "2027-01-03", false, true},
          {"2027-01-09", "2027-01-03", false, true}},
         "2027-01-03", 0, 0,
         {{"2027-01-01", Day::Tried}, {"2027-01-02", Day::Missed}, {"2027-01-03", Day::Today}, {"2027-01-09", Day::Future}}},
        {"the best streak outlives a broken one",
         {{"2027-01-01", "2027-01-01"}, {"2027-01-02", "2027-01-02"}, {"2027-01-03", "2027-01-03"},
          {"2027-01-10", "2027-01-10"}, {"2027-01-11", "2027-01-11"}},
         "2027-01-11", 2, 3, {}},
    };
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.name);
        // Each sequence starts from an empty record; wins of the one before would turn into Again
        // or lengthen the streak.
        engine::Preferences::DeleteAll();
        for (const Step& step : seq.steps) {
            SCOPED_TRACE(std::string(step.date) + " on " + step.today);
            if (step.onlyOpened) {
                DailyCalendar::MarkTried(D(step.date), D(step.today));
            } else {
                EXPECT_EQ(DailyCalendar::RecordWin(D(step.date), D(step.today), step.hinted), step.expect);
            }
        }
        EXPECT_EQ(DailyCalendar::CurrentStreak(D(seq.seenOn)), seq.streak);
        EXPECT_EQ(DailyCalendar::BestStreak(), seq.best);
        for (const Look& look : seq.looks) {
            SCOPED_TRACE(look.date);
            const DailyCalendar::Day day = DailyCalendar::DayOf(D(look.date), D(seq.seenOn));
            EXPECT_EQ(day.state, look.state);
            EXPECT_EQ(day.stars, look.stars);
        }
    }
}

// The stored form is fixed here by key name and bit, because players' saved records depend on it.
// Each month has one integer per kind of mark, and day d is bit d - 1.
TEST_F(DailyCalendarTest, KeepsItsOwnKeysBesideTheOthers) {
    engine::Preferences::SetInt("Level0", 7);
    engine::Preferences::SetInt("Tutorial", 1);
    DailyCalendar::RecordWin(D("2027-01-02"), D("2027-01-02"), false);
    // A late win on the 31st sets bit 30 of the late and hinted masks. It must not touch the
    // on-day mask or the streak keys, which still describe the 2nd.
    DailyCalendar::RecordWin(D("2027-01-31"), D("2027-02-01"), true);
    engine::Preferences::Close();
    // Reopening makes the values below come from the file rather than from memory.
    engine::Preferences::Open(file_);
    EXPECT_EQ(engine::Preferences::GetInt("Level0"), 7);
    EXPECT_EQ(engine::Preferences::GetInt("Tutorial"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("DailyDay202701"), 1 << 1);
    EXPECT_EQ(engine::Preferences::GetInt("DailyLate202701"), 1 << 30);
    EXPECT_EQ(engine::Preferences::GetInt("DailyHinted202701"), 1 << 30);
    EXPECT_EQ(engine::Preferences::GetInt("DailyStreak"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("DailyBestStreak"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("DailyStreakDay"), D("2027-01-02").DayNumber());
}

TEST_F(DailyCalendarTest, OffersTheLastYearUpToToday) {
    const CalendarDate today = D("2027-01-02");
    EXPECT_TRUE(DailyCalendar::Playable(today, today));
    // 1 January 2026 lies 366 days back, so the window is not a plain 365 days; the day before it
    // is already out.
    EXPECT_TRUE(DailyCalendar::Playable(D("2026-01-01"), today));
    EXPECT_FALSE(DailyCalendar::Playable(D("2025-12-31"), today));
    EXPECT_FALSE(DailyCalendar::Playable(D("2027-01-03"), today));
}

// Counts the on-day wins stored from `from` on, month by month, up to `months` months.
int OnDayWins(CalendarDate from, int months) {
    int n = 0;
    for (int m = 0; m < months; ++m) {
        const CalendarDate month = from.AddMonths(m);
        // One bit per day won, so the number of set bits is the number of wins in that month. A
        // month without a key adds nothing.
        n += __builtin_popcount(static_cast<uint32_t>(engine::Preferences::GetInt(DailyCalendar::OnDayKey(month.MonthKey()))));
    }
    return n;
}

// A child wins one day after another (each win saved); it is killed at a different moment each
// time. The record read back is always one whole state: the streak equals the on-day wins
// stored, ends on the day the record names, and the best streak is the same.
TEST_F(DailyCalendarTest, AKilledSaveLeavesTheCalendarWhole) {
    const CalendarDate start = D("2027-01-01");
    // The child opens the file itself, so the parent lets go of it first and reopens it only after
    // the child is dead.
    engine::Preferences::Close();
    // The record is not cleared between attempts: each child carries on from the streak that the
    // last one left.
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        test_support::SavingChild child([&](const std::function<void()>& saved) {
            engine::Log::SetEchoToStderr(false);
            engine::Preferences::Open(file_);
            for (;;) {
                const int streak = engine::Preferences::GetInt(DailyCalendar::kStreakKey, 0);
                // With a streak of n the days start to start + n - 1 are won, so the next is start
                // + n: a streak of 3 leads to 4 January.
                const CalendarDate day = start.AddDays(streak);
                // Every third win is hinted, so some saves change the hinted mask as well.
                DailyCalendar::RecordWin(day, day, streak % 3 == 0);
                if (streak == 0) engine::Preferences::Flush();  // one win is on disk
                saved();
            }
        });
        ASSERT_TRUE(child.WaitForFirstSave());
        // Runs from 3000 to 16500 microseconds over the six attempts, to let the kill land at
        // different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + attempt * 2700));
        const int status = child.KillAndReap();
        // A child that ended in some other way would not have tested a kill, so the record is not
        // judged in that case.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        engine::Preferences::Open(file_);
        const int streak = engine::Preferences::GetInt(DailyCalendar::kStreakKey, 0);
        // The first win was flushed before the child reported it, so at least that one must have
        // survived.
        ASSERT_GT(streak, 0);
        const CalendarDate last = start.AddDays(streak - 1);
        EXPECT_EQ(engine::Preferences::GetInt(DailyCalendar::kStreakDayKey), last.DayNumber());
        EXPECT_EQ(DailyCalendar::BestStreak(), streak);
        // 480 months, or 40 years, is only an upper bound that the wins are expected to stay
        // within.
        EXPECT_EQ(OnDayWins(start, 12 * 40), streak);
        EXPECT_EQ(DailyCalendar::DayOf(last, last).state, Day::WonOnDay);
        // The day after the last must still be open: a win marked there would mean that the mask
        // was saved ahead of the streak.
        EXPECT_EQ(DailyCalendar::DayOf(last.AddDays(1), last.AddDays(1)).state, Day::Today);
        engine::Preferences::Close();
    }
}

}  // namespace
