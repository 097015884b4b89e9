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
    // The list holds pairs whose second part is the fields. A null result lets the caller assert
    // on is_null before reading from it.
    auto all = ScenarioTest::Components(dump, type);
    return all.empty() ? engine::Json(nullptr) : all.front().second;
}

// Finds an object by its full path, in whichever scene holds it, and returns the text of its first
// Text component.
std::string TextAt(const engine::Json& dump, const std::string& path) {
    for (auto& scene : dump["scenes"])
        for (auto& object : scene["objects"])
            if (object["path"] == path)
                for (auto& c : object["components"])
                    if (c["type"] == "Text") return c.value("text", "");
    // A missing object and an empty text look the same here, so compare the result with a text
    // that is not empty.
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
    // The script drives the player and writes the dumps that are read below; --today fixes the
    // day, so the expected states don't change with the real date.
    ASSERT_EQ(Play("daily_calendar.script", "--scene main --today 2027-01-02"), 0) << Log("daily_calendar.script");

    engine::Json january = Component(Dump("calendar_january.json"), "DailyCalendarScreen");
    ASSERT_FALSE(january.is_null());
    EXPECT_EQ(january["shownMonth"], "2027-01");
    ASSERT_EQ(january["dayStates"].size(), 31u);
    // dayStates is indexed from 0, so entry 0 is the 1st, entry 1 the 2nd.
    EXPECT_EQ(january["dayStates"][0], "tried");
    EXPECT_EQ(january["dayStates"][1], "today");
    EXPECT_EQ(january["dayStates"][2], "future");
    // The stored streak is 3, but it ended on 21 December and today is 2 January, so it shows as
    // 0. The best streak stays.
    EXPECT_EQ(TextAt(Dump("calendar_january.json"), "UI/DailyCanvas/Calendar/Panel/Streak"), "Streak 0   Best 3");
    // January holds today, so there is no later month to page to.
    EXPECT_FALSE(ObjectActive(Dump("calendar_january.json"), "UI/DailyCanvas/Calendar/Panel/Next"));

    engine::Json december = Component(Dump("calendar_december.json"), "DailyCalendarScreen");
    EXPECT_EQ(december["shownMonth"], "2026-12");
    ASSERT_EQ(december["dayStates"].size(), 31u);
    // The digit is the stars left: the 5th was late and hinted, 3 - 2 = 1, and the 21st only
    // hinted, 3 - 1 = 2. The 5th and the 19th to the 21st are also marked as tried, so this shows
    // that a win takes precedence over that mark.
    const std::pair<int, const char*> days[] = {{1, "missed"}, {3, "tried"}, {5, "late1"}, {19, "won3"},
                                                {20, "won3"},  {21, "won2"}, {22, "missed"}};
    for (auto [day, state] : days) EXPECT_EQ(december["dayStates"][day - 1], state) << "December " << day;

    EXPECT_EQ(Component(Dump("calendar_back.json"), "DailyCalendarScreen")["shownMonth"], "2027-01");
    engine::Json closed = Dump("calendar_closed.json");
    EXPECT_FALSE(ObjectActive(closed, "UI/DailyCanvas/Calendar"));
    EXPECT_TRUE(ObjectActive(closed, "UI/MenuCanvas"));
}

// Asks for a board seven days ahead of today. The refusal has to come before the day is marked as
// tried, or the calendar record would change for a board that never opened.
TEST_F(ScenarioTest, ADayAfterTodayIsRefusedAndTheMenuShows) {
    Preferences({{"Tutorial", 1}});
    ASSERT_EQ(Play("daily_refused.script", "--daily 2027-01-09 --today 2027-01-02"), 0) << Log("daily_refused.script");
    engine::Json dump = Dump("daily_refused.json");
    EXPECT_TRUE(dump["daily"]["board"].is_null());
    EXPECT_TRUE(ObjectActive(dump, "UI/MenuCanvas"));
    EXPECT_FALSE(dump["preferences"].contains("DailyTried202701"));
}

TEST_F(ScenarioTest, ADailyBoardOpensByDateIsTheSameEveryRunAndIsWonSharedAndRecorded) {
    std::string hashes[2];
    for (std::string& hash : hashes) {
        // Both runs begin from the same preferences, so the hashes compare boards opened under
        // equal conditions.
        Preferences({{"Tutorial", 1}});
        ASSERT_EQ(Play("daily_open.script", "--daily 2027-01-02 --today 2027-01-02"), 0) << Log("daily_open.script");
        engine::Json open = Dump("daily_open.json");
        engine::Json board = Component(open, "GeneratedBoard");
        ASSERT_FALSE(board.is_null());
        EXPECT_EQ(board["kind"], "daily");
        EXPECT_EQ(board["date"], "2027-01-02");
        EXPECT_EQ(board["difficulty"], 4);  // a Saturday
        // The seed depends on the attempt as well as the date, so the attempt stored with the
        // board is needed to work it out again.
        EXPECT_EQ(board["seed"], DailySeed::SeedOf({2027, 1, 2}, board["attempt"].get<int>()));
        hash = board["boardHash"].get<std::string>();
        // A 64-bit hash written as 16 hex digits, with leading zeros kept.
        EXPECT_EQ(hash.size(), 16u);
        EXPECT_NE(open["flow"]["gameManager"], false);
        EXPECT_EQ(TextAt(open, "LevelUI/LevelCanvas/TitlePlate/Title"), "2 Jan 2027");
        // Bit 1 is the 2nd. This dump comes before the win, so opening the board is enough to mark
        // the day as tried.
        EXPECT_EQ(open["preferences"]["DailyTried202701"], 1 << 1);

        engine::Json won = Dump("daily_won.json");
        engine::Json result = won["daily"]["board"];
        EXPECT_EQ(result["won"], true);
        EXPECT_EQ(result["onItsDay"], true);
        EXPECT_EQ(result["streak"], 1);
        EXPECT_EQ(Component(won, "GeneratedBoard")["stars"], 3);
        // The star effect must be given the same count as the board holds.
        EXPECT_EQ(Component(won, "starFxController")["ea"], 3);
        const std::string share = result["shareText"];
        // rfind from position 0 tests for a prefix. The bytes \xC2\xB7 are the middle dot in
        // UTF-8, and stopping at "rope" fits both one rope and several.
        EXPECT_EQ(share.rfind("Pinstring daily 2027-01-02 \xC2\xB7 " + std::to_string(board["ropes"].get<int>()) + " rope", 0), 0u)
            << share;
        // The playing time stands between the two checked parts and varies, so it is left out.
        EXPECT_NE(share.find("no hints \xC2\xB7 streak 1"), std::string::npos) << share;
        // Exactly one copy: sharing must not write to the clipboard twice.
        ASSERT_EQ(won["daily"]["clipboard"].size(), 1u);
        EXPECT_EQ(won["daily"]["clipboard"][0], share);
        EXPECT_EQ(Component(won, "Toast")["message"], "Copied to the clipboard");
        EXPECT_EQ(won["preferences"]["DailyDay202701"], 1 << 1);
        EXPECT_EQ(won["preferences"]["DailyStreak"], 1);

        // Next leads back to the calendar, which shows the day won.
        engine::Json after = Dump("daily_after.json");
        EXPECT_TRUE(after["daily"]["board"].is_null());
        EXPECT_TRUE(ObjectActive(after, "UI/DailyCanvas/Calendar"));
        EXPECT_EQ(Component(after, "DailyCalendarScreen")["dayStates"][1], "won3");
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// Plays the same script as the on-day test with today three days later, so only the lateness
// differs: the late mask is set instead of the on-day one, the streak stays 0 and one star is
// lost.
TEST_F(ScenarioTest, AnArchiveDayIsMarkedLateWithoutAStreak) {
    Preferences({{"Tutorial", 1}});
    ASSERT_EQ(Play("daily_open.script", "--daily 2027-01-02 --today 2027-01-05"), 0) << Log("daily_open.script");
    engine::Json won = Dump("daily_won.json");
    EXPECT_EQ(won["daily"]["board"]["onItsDay"], false);
    const std::string share = won["daily"]["board"]["shareText"];
    // The share line says this in place of the streak.
    EXPECT_NE(share.find("played later"), std::string::npos) << share;
    EXPECT_EQ(won["preferences"]["DailyLate202701"], 1 << 1);
    EXPECT_FALSE(won["preferences"].contains("DailyDay202701"));
    EXPECT_EQ(won["daily"]["streak"], 0);
    EXPECT_EQ(Component(won, "starFxController")["ea"], 2);
    EXPECT_EQ(Component(Dump("daily_after.json"), "DailyCalendarScreen")["dayStates"][1], "late2");
}

TEST_F(ScenarioTest, AHintOnADailyBoardOffersNoSkipAndCostsAStar) {
    Preferences({{"Tutorial", 1}});
    ASSERT_EQ(Play("daily_hint.script", "--daily 2027-01-02 --today 2027-01-02"), 0) << Log("daily_hint.script");
    engine::Json hinted = Dump("daily_hinted.json");
    EXPECT_EQ(hinted["flow"]["levelManager"]["m_hintClicked"], true);
    // Skipping would pass over the only board of that date, so the button must stay hidden even
    // after a hint.
    EXPECT_FALSE(ObjectActive(hinted, "LevelUI/LevelCanvas/Skip"));
    engine::Json won = Dump("daily_hint_won.json");
    EXPECT_EQ(won["daily"]["board"]["hintsUsed"], 1);
    EXPECT_EQ(Component(won, "GeneratedBoard")["stars"], 2);
    EXPECT_EQ(won["preferences"]["DailyHinted202701"], 1 << 1);
    // A hint costs the star but not the day: the win still goes into the on-day mask.
    EXPECT_EQ(won["preferences"]["DailyDay202701"], 1 << 1);
}

TEST_F(ScenarioTest, PracticeBoardsComeOneAfterAnotherAndCountTheirWins) {
    // Starting from 4 wins, not 0, shows that the count is raised rather than set. The number in
    // the key is the difficulty.
    Preferences({{"Tutorial", 1}, {"PracticeWon3", 4}});
    ASSERT_EQ(Play("practice.script", "--scene main --practice-seed 1234"), 0) << Log("practice.script");
    engine::Json first = Component(Dump("practice_open.json"), "GeneratedBoard");
    ASSERT_FALSE(first.is_null());
    EXPECT_EQ(first["kind"], "practice");
    EXPECT_EQ(first["difficulty"], 3);
    engine::Json won = Dump("practice_won.json");
    EXPECT_EQ(won["daily"]["board"]["won"], true);
    EXPECT_EQ(won["preferences"]["PracticeWon3"], 5);
    // The list starts at difficulty 1, so index 2 is difficulty 3.
    EXPECT_EQ(won["daily"]["practiceWon"][2], 5);
    // On practice boards the Skip button serves as the way to the next board.
    EXPECT_EQ(TextAt(won, "LevelUI/LevelCanvas/Skip/Label"), "Next board");
    // No daily key is written by practice.
    for (auto& [key, value] : won["preferences"].items()) EXPECT_NE(key.rfind("Daily", 0), 0u) << key;
    // The next board is run by its own controller, given its identity like the first.
    EXPECT_EQ(TextAt(Dump("practice_next.json"), "LevelUI/LevelCanvas/TitlePlate/Title"), "Practice 3");
    engine::Json next = Component(Dump("practice_next.json"), "GeneratedBoard");
    ASSERT_FALSE(next.is_null());
    EXPECT_EQ(next["difficulty"], 3);
    // The state of the board just won must not carry over to the new one.
    EXPECT_EQ(next["won"], false);
    EXPECT_NE(next["boardHash"], first["boardHash"]);
    EXPECT_NE(next["seed"], first["seed"]);
}

// No dump is read here; the return value of Play is the whole check.
TEST_F(ScenarioTest, AShippedLevelPlaysByIncludeSolution) {
    ASSERT_EQ(Play("shipped_solution.script", "--scene levels/house"), 0) << Log("shipped_solution.script");
}

}  // namespace
