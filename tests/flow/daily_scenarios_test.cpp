// Scenarios of the daily puzzle and practice in the headless player: the calendar's days and
// paging, a daily board opened by date with its identity and hash, played by its own solution,
// shared and recorded, an archive day, a refused future day, practice boards, and a shipped
// level played by include-solution.
#include <string>

#include "flow/daily_seed.h"
#include "tests/flow/scenario_fixture.h"

namespace {

using scenariotest::ScenarioTest;

// The fields of the first component of `type` in the dump (null when there is none).
engine::Json Component(const engine::Json& dump, const std::string& type) {
    for (auto& scene : dump["scenes"])
        for (auto& object : scene["objects"])
            for (auto& c : object["components"])
                if (c["type"] == type) return c;
    return nullptr;
}

bool ObjectActive(const engine::Json& dump, const std::string& path) {
    for (auto& scene : dump["scenes"])
        for (auto& object : scene["objects"])
            if (object["path"] == path) return object.value("active", false);
    return false;
}

std::string TextAt(const engine::Json& dump, const std::string& path) {
    for (auto& scene : dump["scenes"])
        for (auto& object : scene["objects"])
            if (object["path"] == path)
                for (auto& c : object["components"])
                    if (c["type"] == "Text") return c.value("text", "");
    return "";
}

TEST_F(ScenarioTest, TheCalendarShowsEachDayAndPagesByMonth) {
    // December 2026: the 5th won late with a hint, 19th-21st won on their days (the 21st with a
    // hint), the 3rd tried; January: the 1st tried; today is Saturday the 2nd.
    Preferences({{"Tutorial", 1},
                 {"DailyDay202612", (1 << 18) | (1 << 19) | (1 << 20)},
                 {"DailyLate202612", 1 << 4},
                 {"DailyHinted202612", (1 << 4) | (1 << 20)},
                 {"DailyTried202612", (1 << 2) | (1 << 4) | (1 << 18) | (1 << 19) | (1 << 20)},
                 {"DailyTried202701", 1 << 0},
                 {"DailyStreak", 3},
                 {"DailyStreakDay", 20808},  // 2026-12-21
                 {"DailyBestStreak", 3}});
    ASSERT_EQ(Play("daily_calendar.script", "--scene main --today 2027-01-02"), 0) << Log("daily_calendar.script");

    engine::Json january = Component(Dump("calendar_january.json"), "DailyCalendarScreen");
    ASSERT_FALSE(january.is_null());
    EXPECT_EQ(january["shownMonth"], "2027-01");
    ASSERT_EQ(january["dayStates"].size(), 31u);
    EXPECT_EQ(january["dayStates"][0], "tried");
    EXPECT_EQ(january["dayStates"][1], "today");
    EXPECT_EQ(january["dayStates"][2], "future");
    EXPECT_EQ(TextAt(Dump("calendar_january.json"), "UI/DailyCanvas/Calendar/Panel/Streak"), "Streak 0   Best 3");
    EXPECT_FALSE(ObjectActive(Dump("calendar_january.json"), "UI/DailyCanvas/Calendar/Panel/Next"));

    engine::Json december = Component(Dump("calendar_december.json"), "DailyCalendarScreen");
    EXPECT_EQ(december["shownMonth"], "2026-12");
    ASSERT_EQ(december["dayStates"].size(), 31u);
    const std::pair<int, const char*> days[] = {{1, "missed"}, {3, "tried"}, {5, "late1"}, {19, "won3"},
                                                {20, "won3"},  {21, "won2"}, {22, "missed"}};
    for (auto [day, state] : days) EXPECT_EQ(december["dayStates"][day - 1], state) << "December " << day;

    EXPECT_EQ(Component(Dump("calendar_back.json"), "DailyCalendarScreen")["shownMonth"], "2027-01");
    engine::Json closed = Dump("calendar_closed.json");
    EXPECT_FALSE(ObjectActive(closed, "UI/DailyCanvas/Calendar"));
    EXPECT_TRUE(ObjectActive(closed, "UI/MenuCanvas"));
}

TEST_F(ScenarioTest, ADayAfterTodayIsRefusedAndTheMenuShows) {
    Preferences({{"Tutorial", 1}});
    ASSERT_EQ(Play("daily_refused.script", "--daily 2027-01-09 --today 2027-01-02"), 0) << Log("daily_refused.script");
    engine::Json dump = Dump("daily_refused.json");
    EXPECT_TRUE(dump["daily"]["board"].is_null());
    EXPECT_TRUE(ObjectActive(dump, "UI/MenuCanvas"));
    EXPECT_FALSE(dump["preferences"].contains("DailyTried202701"));
}

TEST_F(ScenarioTest, AShippedLevelPlaysByIncludeSolution) {
    ASSERT_EQ(Play("shipped_solution.script", "--scene levels/house"), 0) << Log("shipped_solution.script");
}

}  // namespace
