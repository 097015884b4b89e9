// The first run end to end in the headless player: title, the tutorial level and level 2 won by
// their stored solutions, the menu with both completed; a second run opens the menu directly.
#include "tests/flow/scenario_fixture.h"

namespace {

using scenariotest::ScenarioTest;

TEST_F(ScenarioTest, FirstRunTutorialThenLevelTwoThenTheMenu) {
    ASSERT_EQ(Play("first_run.script"), 0) << Log("first_run.script");
    engine::Json first = Dump("first_run.json");
    EXPECT_EQ(first["preferences"]["Tutorial"], 1);
    EXPECT_EQ(first["preferences"]["Level0"], 3);  // bits 0 and 1: levels 1 and 2
    EXPECT_EQ(first["flow"]["m_loadedScene"], 0);
    EXPECT_EQ(first["flow"]["levelManager"], nullptr);
    for (int level : {1, 2}) {
        engine::Json slot = Slot(first, level);
        ASSERT_FALSE(slot.is_null()) << level;
        EXPECT_EQ(slot["completed"], true) << level;
        EXPECT_TRUE(slot["picture"].is_string()) << level;
    }
    engine::Json third = Slot(first, 3);
    ASSERT_FALSE(third.is_null());
    EXPECT_EQ(third["completed"], false);
    EXPECT_EQ(third["locked"], false);

    ASSERT_EQ(Play("second_run.script"), 0) << Log("second_run.script");
    engine::Json second = Dump("second_run.json");
    EXPECT_EQ(second["flow"]["m_loadedScene"], 0);
    EXPECT_EQ(Slot(second, 2)["completed"], true);
}

}  // namespace
