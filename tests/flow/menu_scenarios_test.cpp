// Scenarios of the menu and the level extras: a board chosen in the skins window dresses the next
// level, a hint bought in level 4 marks pins, and the tutorial demonstration hides on a grab.
#include <vector>

#include "tests/flow/scenario_fixture.h"

namespace {

using scenariotest::ScenarioTest;

TEST_F(ScenarioTest, ABoardChosenInTheSkinsWindowDressesTheNextLevel) {
    Preferences({{"Tutorial", 1}, {"Level0", 7}});
    // Play returns the shell's exit status, so anything but 0 stops the test before a dump is read
    // and prints the player's log.
    ASSERT_EQ(Play("skin_default.script"), 0) << Log("skin_default.script");
    // Rewrites the whole file, dropping whatever the first run stored. BoardSkin is not among
    // these values, so the 1 expected below has to come from the second run.
    Preferences({{"Tutorial", 1}, {"Level0", 7}});
    ASSERT_EQ(Play("skin_chosen.script"), 0) << Log("skin_chosen.script");
    engine::Json dump = Dump("level_chosen.json");
    EXPECT_EQ(dump["preferences"]["BoardSkin"], 1);
    std::string material;
    // With no matching object or renderer the string stays empty and the comparison below fails.
    for (auto& scene : dump["scenes"])
        for (auto& object : scene["objects"])
            if (object["path"] == "Level/Board/Background")
                for (auto& c : object["components"])
                    if (c["type"] == "MeshRenderer") material = c.value("material", "");
    EXPECT_EQ(material, "materials/board_slate.json");
    // Files from both runs share the test's folder, which is not emptied between them.
    ASSERT_TRUE(Exists("level_default.png") && Exists("level_chosen.png"));
    EXPECT_NE(Bytes("level_default.png"), Bytes("level_chosen.png"));
}

}  // namespace

namespace {

using scenariotest::ScenarioTest;

TEST_F(ScenarioTest, AHintBoughtInLevelFourMarksPins) {
    Preferences({{"Tutorial", 1}, {"Level0", 7}});
    ASSERT_EQ(Play("hint.script"), 0) << Log("hint.script");
    engine::Json dump = Dump("hint.json");
    EXPECT_EQ(dump["flow"]["levelManager"]["m_levelIdx"], 4);
    EXPECT_EQ(dump["flow"]["levelManager"]["m_hintClicked"], true);
    EXPECT_EQ(dump["services"]["grantRewardedWithoutNetwork"], true);  // the desktop build's choice
    EXPECT_EQ(dump["services"]["ads"]["installed"], false);            // no placeholder adverts
    auto hints = Components(dump, "HintSystem");
    // Must stop here on a mismatch, since hints[0] is read next.
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].second["isOn"], true);
    int marked = 0;
    // A pin whose dump lacks the field counts as unmarked.
    for (auto& [path, pin] : Components(dump, "Pin")) marked += pin.value("m_hintActive", false) ? 1 : 0;
    EXPECT_GE(marked, 1);
    EXPECT_TRUE(Exists("hint.png"));
}

// No preferences are written first, so the player starts on an empty data folder. ObjectActive is
// also false for a missing object, so the first check proves it was there.
TEST_F(ScenarioTest, TheTutorialDemonstrationHidesOnTheFirstGrab) {
    ASSERT_EQ(Play("tutorial.script"), 0) << Log("tutorial.script");
    EXPECT_TRUE(ObjectActive(Dump("tutorial_before.json"), "Tutorial"));
    EXPECT_FALSE(ObjectActive(Dump("tutorial_grabbed.json"), "Tutorial"));
}

}  // namespace
