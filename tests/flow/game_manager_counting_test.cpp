// GameManager's completed count over the "Level" + g keys (the walk that stops at the first
// missing key after group 0), and its bit helpers.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "engine/platform/preferences.h"
#include "flow/game_manager.h"
#include "tests/flow/progress_fixture.h"

namespace {

using GameManagerCountingTest = flowtest::ProgressTest;

TEST_F(GameManagerCountingTest, LevelsCompletedSumsTheKeysUpToTheFirstMissingOne) {
    struct Case {
        const char* what;
        std::map<std::string, int> keys;
        int expected;
    };
    // In the full case 0b1011 gives 3, the zero key 0 and 0b110 gives 2, so 5. INT_MIN + 1 has
    // bits 31 and 0 set, so 2. A mask of -1 has all 32 bits, and Level1 adds one more for 33.
    const Case cases[] = {
        {"fresh install", {}, 0},
        {"group 0 missing is read as 0 and the walk goes on", {{"Level1", 3}}, 2},
        {"the first missing key after group 0 ends the walk", {{"Level0", 1}, {"Level2", 7}}, 1},
        {"every group present", {{"Level0", 0b1011}, {"Level1", 0}, {"Level2", 0b110}}, 5},
        {"a zero key still carries the walk on", {{"Level0", 0}, {"Level1", 0}, {"Level2", 1}}, 1},
        {"a negative mask counts bit 31 too", {{"Level0", INT_MIN + 1}}, 2},
        {"all 32 bits of a full group", {{"Level0", -1}, {"Level1", 1}}, 33},
        {"keys of other names do not count", {{"Level", 5}, {"Level00", 3}, {"Level0", 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The walk follows whatever keys exist, so leftovers would leak between cases: Level1 from
        // the 33 case would turn the last case's 1 into 2.
        engine::Preferences::DeleteAll();
        for (const auto& [key, value] : c.keys) engine::Preferences::SetInt(key, value);
        EXPECT_EQ(GameManager::LevelsCompleted(), c.expected);
    }
}

TEST(GameManagerBits, IsBitSetTakesThePositionModulo32) {
    struct Case {
        int32_t mask, pos;
        bool set;
    };
    // 5 is 0b101. Position 33 wraps to bit 1, which is clear, and 32 wraps to bit 0, which is set.
    // Negative positions wrap too: -1 reads bit 31 and -32 reads bit 0.
    const Case cases[] = {
        {5, 2, true},        {5, 33, false},      {5, 32, true},        {5, 1, false},
        {INT_MIN, 31, true}, {INT_MIN, 63, true}, {INT_MIN, 30, false}, {-1, -1, true},
        {0, 0, false},       {1, -32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mask << " bit " << c.pos);
        EXPECT_EQ(GameManager::IsBitSet(c.mask, c.pos), c.set);
    }
}

TEST(GameManagerBits, CountBitsTakesTheValueAsUnsigned) {
    struct Case {
        int32_t value, bits;
    };
    // Negative values count their two's complement pattern: INT_MIN has only bit 31, and -2 has
    // every bit except bit 0, so 31.
    const Case cases[] = {{0, 0},       {1, 1},        {0b1011, 3}, {-1, 32},
                          {INT_MIN, 1}, {INT_MAX, 31}, {-2, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GameManager::CountBits(c.value), c.bits);
    }
}

}  // namespace
