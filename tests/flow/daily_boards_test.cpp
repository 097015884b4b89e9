// Daily boards over a run of consecutive days: every day gives a board, no two days the same
// board, and the real rope code wins each one by its own solution. The same day built twice is
// the same board. A whole year (about 7 s); PINSTRING_DAILY_DAYS=N checks N days instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/json.h"
#include "flow/board_factory.h"
#include "flow/daily_seed.h"
#include "puzzle/board_player.h"

namespace {

int DaysToCheck() {
    const char* env = std::getenv("PINSTRING_DAILY_DAYS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 365;
}

TEST(DailyBoardsTest, ConsecutiveDaysGiveDifferentBoardsEachWonByItsSolution) {
    const CalendarDate first{2027, 1, 1};
    std::map<std::string, std::string> dayOfHash;
    for (int i = 0; i < DaysToCheck(); ++i) {
        const CalendarDate date = first.AddDays(i);
        SCOPED_TRACE(date.ToString());
        GeneratedLevel level;
        std::string error;
        ASSERT_TRUE(BoardFactory::BuildDaily(date, level, error)) << error;
        EXPECT_EQ(level.seed, DailySeed::SeedOf(date, level.attempt));
        EXPECT_EQ(level.difficulty, DailySeed::DifficultyOf(date));
        EXPECT_GT(level.ropes, 0);
        auto [it, fresh] = dayOfHash.emplace(level.boardHash, date.ToString());
        EXPECT_TRUE(fresh) << "the same board as " << it->second;

        engine::Json scene;
        ASSERT_TRUE(engine::ParseJson(level.sceneText, scene, error)) << error;
        const puzzle::BoardPlayer::Result played = puzzle::BoardPlayer::Play(scene, level.solutionText);
        EXPECT_TRUE(played.won) << "not won by its solution after " << played.frames << " frames " << played.error;
    }
}

TEST(DailyBoardsTest, TheSameDayBuildsTheSameBoard) {
    for (const CalendarDate date : {CalendarDate{2027, 1, 2}, CalendarDate{2027, 1, 10}}) {
        GeneratedLevel a, b;
        std::string error;
        ASSERT_TRUE(BoardFactory::BuildDaily(date, a, error)) << error;
        ASSERT_TRUE(BoardFactory::BuildDaily(date, b, error)) << error;
        EXPECT_EQ(a.boardHash, b.boardHash) << date.ToString();
        EXPECT_EQ(a.sceneText, b.sceneText) << date.ToString();
        EXPECT_EQ(a.solutionText, b.solutionText) << date.ToString();
        EXPECT_EQ(a.pictureSvg, b.pictureSvg) << date.ToString();
    }
}

}  // namespace
