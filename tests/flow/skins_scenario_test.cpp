// The skins window from the menu: a board chosen there dresses the next level.
#include "tests/flow/scenario_fixture.h"

namespace {

using scenariotest::ScenarioTest;

TEST_F(ScenarioTest, ABoardChosenInTheSkinsWindowDressesTheNextLevel) {
    Preferences({{"Tutorial", 1}, {"Level0", 7}});
    ASSERT_EQ(Play("skin_default.script"), 0) << Log("skin_default.script");
    // Rewrites the whole preferences file, so both runs start from the same values and nothing the
    // first one stored carries over.
    Preferences({{"Tutorial", 1}, {"Level0", 7}});
    ASSERT_EQ(Play("skin_chosen.script"), 0) << Log("skin_chosen.script");
    engine::Json dump = Dump("level_chosen.json");
    EXPECT_EQ(dump["preferences"]["BoardSkin"], 1);
    // Stays empty when no object has that path or it has no MeshRenderer, so the comparison below
    // then fails.
    std::string material;
    for (auto& scene : dump["scenes"])
        for (auto& object : scene["objects"])
            if (object["path"] == "Level/Board/Background")
                for (auto& c : object["components"])
                    if (c["type"] == "MeshRenderer") material = c.value("material", "");
    EXPECT_EQ(material, "materials/board_slate.json");
    ASSERT_TRUE(Exists("level_default.png") && Exists("level_chosen.png"));
    // Differing bytes show only that the picture changed; the material check above tells which
    // board was used.
    EXPECT_NE(Bytes("level_default.png"), Bytes("level_chosen.png"));
}

}  // namespace
