// The in-process player: a level's stored solution wins it with the real rope code and no game
// around it; half a solution does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/json.h"
#include "puzzle/board_player.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;
const fs::path kLevels = fs::path(PINSTRING_SOURCE_DIR) / "content/scenes/levels";

TEST(BoardPlayer, StoredSolutionWinsAndHalfOfItDoesNot) {
    engine::Json scene = engine::Json::parse(test_support::ReadFile(kLevels / "house.json"));
    std::string solution = test_support::ReadFile(kLevels / "house.solution");
    puzzle::BoardPlayer::Result won = puzzle::BoardPlayer::Play(scene, solution);
    EXPECT_TRUE(won.won) << won.error;
    ASSERT_EQ(won.docked.size(), 2u);
    EXPECT_TRUE(won.docked[0] && won.docked[1]);

    std::string half = solution.substr(0, solution.find("# RopeB"));
    puzzle::BoardPlayer::Result partial = puzzle::BoardPlayer::Play(scene, half);
    EXPECT_FALSE(partial.won);
    EXPECT_TRUE(partial.docked[0]);
    EXPECT_FALSE(partial.docked[1]);
}

}  // namespace
