// GeneratedBoard: the win of a daily board is dated by the day the board was opened, so a board
// opened before midnight and won after it still counts on its day; the clipboard gets the share
// line only once the board is won.
#include "flow/generated_board.h"

#include "engine/core/game_object.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/preferences.h"
#include "flow/daily_calendar.h"
#include "flow/daily_puzzle.h"
#include "tests/flow/progress_fixture.h"

namespace {

using flowtest::ProgressTest;

class GeneratedBoardTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        engine::Clipboard::Reset();
    }
    void TearDown() override {
        DailyPuzzle::SetToday(std::nullopt);
        engine::Clipboard::Reset();
        ProgressTest::TearDown();
    }
    GeneratedBoard* Board(const char* date) {
        auto* board = engine::GameObject::Create("Board")->AddComponent<GeneratedBoard>();
        board->kind = "daily";
        board->date = date;
        board->ropes = 2;
        return board;
    }
};

TEST_F(GeneratedBoardTest, TodaysBoardWonAfterMidnightCountsOnItsDay) {
    DailyPuzzle::SetToday(CalendarDate{2027, 1, 2});
    GeneratedBoard* board = Board("2027-01-02");
    Frames(1);
    EXPECT_EQ(engine::Preferences::GetInt("DailyTried202701"), 1 << 1);
    DailyPuzzle::SetToday(CalendarDate{2027, 1, 3});
    board->Won(false);
    EXPECT_TRUE(board->onItsDay);
    EXPECT_EQ(board->streak, 1);
    EXPECT_EQ(engine::Preferences::GetInt("DailyDay202701"), 1 << 1);
    EXPECT_EQ(DailyCalendar::CurrentStreak({2027, 1, 3}), 1);
}

TEST_F(GeneratedBoardTest, ShareCopiesOnlyAWonBoard) {
    DailyPuzzle::SetToday(CalendarDate{2027, 1, 2});
    GeneratedBoard* board = Board("2027-01-02");
    Frames(1);
    board->ShareClicked();
    EXPECT_TRUE(engine::Clipboard::History().empty());
    board->Won(true);
    board->ShareClicked();
    ASSERT_EQ(engine::Clipboard::History().size(), 1u);
    EXPECT_EQ(engine::Clipboard::GetText().rfind("Pinstring daily 2027-01-02 \xC2\xB7 2 ropes \xC2\xB7 ", 0), 0u);
    EXPECT_NE(engine::Clipboard::GetText().find("1 hint \xC2\xB7 streak 1"), std::string::npos);
    EXPECT_EQ(board->stars, 2);
}

}  // namespace
