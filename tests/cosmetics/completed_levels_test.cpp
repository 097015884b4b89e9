// The completed-level count behind skin prices: the set bits of "Level0", "Level1", … summed,
// the walk stopping at the first missing key after group 0.
#include "cosmetics/completed_levels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

class CompletedLevelsTest : public ServicesTest {};

TEST_F(CompletedLevelsTest, SumsGroupKeysUpToTheFirstMissingOne) {
    struct Case {
        const char* what;
        std::map<std::string, int> keys;
        int expected;
    };
    const Case cases[] = {
        {"no keys at all", {}, 0},
        {"group 0 only", {{"Level0", 0b1011}}, 3},
        {"group 0 missing still reads as 0, group 1 counts", {{"Level1", 3}}, 2},
        {"a missing group ends the walk", {{"Level0", 1}, {"Level2", 7}}, 1},
        {"keys written as 0 keep the walk going", {{"Level0", 0}, {"Level1", 0}, {"Level2", 5}}, 2},
        {"bit 31 of a negative mask counts", {{"Level0", -1}}, 32},
    };
    for (const Case& c : cases) {
        engine::Preferences::DeleteAll();
        for (const auto& [key, value] : c.keys) engine::Preferences::SetInt(key, value);
        EXPECT_EQ(CompletedLevels(), c.expected) << c.what;
    }
}

TEST_F(CompletedLevelsTest, AKeyOfAnotherTypeCountsAsNoLevels) {
    engine::Preferences::SetInt("Level0", 1);
    engine::Preferences::SetString("Level1", "7");  // exists, reads as the default 0
    engine::Preferences::SetInt("Level2", 3);
    EXPECT_EQ(CompletedLevels(), 3);
}

}  // namespace
}  // namespace servicestest
