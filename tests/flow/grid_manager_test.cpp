// The level grid: cells of two levels through the sorted groups, separators, locks and dimming,
// pictures of completed levels, the testing switch, the progress keys it creates, one load per
// tap, and centring on the cell before the first unfinished one.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/preferences.h"
#include "engine/ui/scroll_rect.h"
#include "tests/flow/grid_fixture.h"

namespace {

using flowtest::GridTest;

std::string Number(const LevelUIData& slot) {
    return slot.number.get() ? slot.number->text : "?";
}

TEST_F(GridTest, CellsPairTheLevelsOfEachSortedGroupBehindASeparator) {
    // Authored out of order; two groups need 3 (kept in authoring order), one of them is empty.
    UseCatalog({{10, 3}, {0, 5}, {3, 4}, {3, 0}});
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();

    // What the content holds, in order: C = cell, S = separator.
    std::string order;
    for (engine::Transform* child : Content()->children()) {
        if (child->gameObject()->GetComponent<ButtonBehaviour>()) order += "C";
        if (child->gameObject()->GetComponent<RequirementsUpdater>()) order += "S";
    }
    EXPECT_EQ(order, "CCCSCCSSCC");
    ASSERT_EQ(grid->buttonLevels.size(), 7u);
    ASSERT_EQ(grid->requirementsUpdaters.size(), 3u);

    struct Expect {
        int group, first, second;  // second 0: the slot is hidden
        int authoredGroup, firstIndex;
    };
    const Expect expected[] = {
        {0, 1, 2, 1, 0},   {0, 3, 4, 1, 2},  {0, 5, 0, 1, 4},  // the odd group ends on a half cell
        {1, 6, 7, 2, 0},   {1, 8, 9, 2, 2},                    // numbering goes on from 5
        {3, 10, 11, 0, 0}, {3, 12, 0, 0, 2},                   // the empty group 2 took no number
    };
    DebugToggleLevels::showAllLevels = true;  // every picture shows, to check which level is where
    ShowGrid();
    for (size_t c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        const auto& slots = Cell(c).filledSlots();
        EXPECT_TRUE(slots[0].filled);
        EXPECT_EQ(slots[0].groupIndex, expected[c].group);
        EXPECT_EQ(slots[0].number, expected[c].first);
        EXPECT_EQ(Slot(c, 0).illustration->sprite.path,
                  Picture(expected[c].authoredGroup, expected[c].firstIndex));
        EXPECT_EQ(Number(Slot(c, 0)), std::to_string(expected[c].first));
        EXPECT_EQ(Shown(Slot(c, 1).button), expected[c].second != 0);
        EXPECT_EQ(slots[1].filled, expected[c].second != 0);
        if (expected[c].second != 0) {
            EXPECT_EQ(slots[1].number, expected[c].second);
            EXPECT_EQ(Slot(c, 1).illustration->sprite.path,
                      Picture(expected[c].authoredGroup, expected[c].firstIndex + 1));
        }
    }
}

TEST_F(GridTest, WithNothingCompletedOnlyTheOpenGroupIsPlayable) {
    UseCatalog({{0, 3}, {2, 2}, {0, 1}});  // two groups open from the start
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    ASSERT_EQ(grid->buttonLevels.size(), 4u);
    // Sorted: authored 0 (levels 1-3), authored 2 (level 4), authored 1 (levels 5-6).
    const bool playable[] = {true, true, true, false};
    for (size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        engine::CanvasGroup* group = Cell(c).canvasGroup.get();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha, playable[c] ? 1.0f : 0.5f);
        EXPECT_EQ(group->interactable, playable[c]);
        for (size_t s = 0; s < 2; ++s) {
            if (!Cell(c).filledSlots()[s].filled) continue;
            SCOPED_TRACE(s);
            EXPECT_EQ(Shown(Slot(c, s).locked), !playable[c]);
            EXPECT_EQ(Shown(Slot(c, s).number), playable[c]);
            EXPECT_FALSE(Shown(Slot(c, s).illustration));
            EXPECT_EQ(Slot(c, s).button->IsInteractable(), playable[c]);
        }
    }
    // The markers follow the level in every state (the fixture marks index 1 VIP, index 2 ad).
    EXPECT_TRUE(Shown(Slot(0, 1).vip));
    EXPECT_FALSE(Shown(Slot(0, 1).ad));
    EXPECT_TRUE(Shown(Slot(1, 0).ad));
    EXPECT_TRUE(Shown(Slot(3, 1).vip));  // locked, still marked
    EXPECT_FALSE(Shown(Slot(3, 0).vip));
    // The separators read completed over required, unclamped.
    EXPECT_EQ(grid->requirementsUpdaters[0]->reqText->text, "0/0");
    EXPECT_EQ(grid->requirementsUpdaters[1]->reqText->text, "0/2");
    engine::Preferences::SetInt("Level0", 0xFFF);
    ShowGrid();
    EXPECT_EQ(grid->requirementsUpdaters[1]->reqText->text, "12/2");
}

TEST_F(GridTest, ACompletedLevelOfALockedGroupShowsItsPictureInADimmedCell) {
    UseCatalog({{0, 3}, {2, 2}});
    engine::Preferences::SetInt("Level1", 1 << 3);  // level 4, the first of group 1
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    ASSERT_EQ(GameManager::LevelsCompleted(), 1);
    const LevelUIData& done = Slot(2, 0);
    EXPECT_TRUE(Shown(done.illustration));
    EXPECT_EQ(done.illustration->sprite.path, Picture(1, 0));
    EXPECT_TRUE(Shown(done.locked));
    EXPECT_FALSE(Shown(done.number));
    EXPECT_FALSE(Shown(Slot(2, 1).illustration));
    EXPECT_TRUE(Shown(Slot(2, 1).locked));
    EXPECT_FLOAT_EQ(Cell(2).canvasGroup->alpha, 0.5f);
    EXPECT_FALSE(Cell(2).levelCompleted());  // the last slot filled, level 5, is not done

    // A tap on the dimmed cell does nothing.
    done.button->Press();
    Frames(2);
    EXPECT_FALSE(log.Contains("Level 4"));
}

TEST_F(GridTest, CompletionIsPerSlotAndTheCellKeepsTheLastFilledSlots) {
    UseCatalog({{0, 5}});
    // Levels 1, 4 and 5 done: cell (1, 2) half done, cell (3, 4) second done, cell (5) done.
    engine::Preferences::SetInt("Level0", 0b11001);
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    struct Expect {
        bool firstPicture, secondPicture, cellCompleted;
    };
    const Expect expected[] = {{true, false, false}, {false, true, true}, {true, false, true}};
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Shown(Slot(c, 0).illustration), expected[c].firstPicture);
        EXPECT_EQ(Shown(Slot(c, 0).number), !expected[c].firstPicture);
        if (c < 2) {
            EXPECT_EQ(Shown(Slot(c, 1).illustration), expected[c].secondPicture);
            EXPECT_EQ(Shown(Slot(c, 1).number), !expected[c].secondPicture);
        }
        EXPECT_EQ(Cell(c).levelCompleted(), expected[c].cellCompleted);
    }
}

TEST_F(GridTest, ShowAllLevelsUnlocksAndRevealsEverythingAtTheNextShow) {
    UseCatalog({{0, 4}, {5, 3}, {9, 2}});
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    EXPECT_FLOAT_EQ(Cell(2).canvasGroup->alpha, 0.5f);

    DebugToggleLevels::showAllLevels = true;
    EXPECT_FLOAT_EQ(Cell(2).canvasGroup->alpha, 0.5f);  // nothing changes before the next Show
    ShowGrid();
    for (size_t c = 0; c < grid->buttonLevels.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(Cell(c).canvasGroup->alpha, 1.0f);
        EXPECT_TRUE(Cell(c).canvasGroup->interactable);
        EXPECT_TRUE(Cell(c).levelCompleted());
        for (size_t s = 0; s < 2; ++s) {
            if (!Cell(c).filledSlots()[s].filled) continue;
            EXPECT_TRUE(Shown(Slot(c, s).illustration));
            EXPECT_FALSE(Shown(Slot(c, s).number));
            EXPECT_FALSE(Shown(Slot(c, s).locked));
        }
    }
    // Nothing was stored: switched off, the grid is as before.
    EXPECT_EQ(GameManager::LevelsCompleted(), 0);
    DebugToggleLevels::showAllLevels = false;
    ShowGrid();
    EXPECT_FLOAT_EQ(Cell(2).canvasGroup->alpha, 0.5f);
    EXPECT_FALSE(Shown(Slot(0, 0).illustration));
}

TEST_F(GridTest, TheFirstShowWritesMissingGroupKeysAsZeroAndNeverOverwrites) {
    UseCatalog({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
    engine::Preferences::SetInt("Level1", 0b1);    // not a bit of its levels: kept anyway
    engine::Preferences::SetInt("Level3", 0b110);  // beyond the missing Level2: not counted yet
    ASSERT_EQ(GameManager::LevelsCompleted(), 1);
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    EXPECT_TRUE(engine::Preferences::HasKey("Level0"));
    EXPECT_EQ(engine::Preferences::GetInt("Level0", -1), 0);
    EXPECT_EQ(engine::Preferences::GetInt("Level1", -1), 0b1);
    EXPECT_EQ(engine::Preferences::GetInt("Level2", -1), 0);
    EXPECT_EQ(engine::Preferences::GetInt("Level3", -1), 0b110);
    EXPECT_FALSE(engine::Preferences::HasKey("Level4"));
    // Every group now counts, and the grid refreshed with that count.
    EXPECT_EQ(GameManager::LevelsCompleted(), 3);
    EXPECT_EQ(grid->requirementsUpdaters[2]->reqText->text, "3/3");
    EXPECT_FLOAT_EQ(Cell(3).canvasGroup->alpha, 1.0f);

    engine::Preferences::SetInt("Level0", 0b11);
    ShowGrid();
    EXPECT_EQ(engine::Preferences::GetInt("Level0", -1), 0b11);
}

TEST_F(GridTest, CellsAndSeparatorsAreMadeOnceAndEachTapLoadsItsLevelOnce) {
    UseCatalog({{0, 3}, {0, 2}});
    ASSERT_NE(MakeGrid(), nullptr);
    for (int i = 0; i < 3; ++i) ShowGrid();
    EXPECT_EQ(grid->buttonLevels.size(), 3u);
    EXPECT_EQ(grid->requirementsUpdaters.size(), 1u);
    EXPECT_EQ(Content()->childCount(), 4);
    for (size_t c = 0; c < 3; ++c) {
        for (size_t s = 0; s < 2; ++s) {
            if (Cell(c).filledSlots()[s].filled) {
                EXPECT_EQ(Slot(c, s).button->onClick.listenerCount(), 1u);
            }
        }
    }

    // Level 4 (first of group 1) through the player's path: the build list has no level 4, so
    // each load that reaches the scene manager says so once.
    const char* const kLoad4 = "Scene with build index 4 couldn't be loaded";
    Slot(2, 0).button->Press();
    Frames(3);
    EXPECT_EQ(log.Count(kLoad4), 1u);
    Slot(2, 0).button->Press();
    Frames(3);
    EXPECT_EQ(log.Count(kLoad4), 2u);
    EXPECT_EQ(log.Count("Scene with build index 5"), 0u);
    Slot(2, 1).button->Press();
    Frames(3);
    EXPECT_EQ(log.Count("Scene with build index 5 couldn't be loaded"), 1u);
    EXPECT_EQ(log.Count(kLoad4), 2u);
}

TEST_F(GridTest, ADragOverASlotScrollsTheListAndATapLoadsTheLevel) {
    UseCatalog({{0, 20}});
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    auto* content = engine::RectTransform::Of(grid->m_gridContent->gameObject());
    auto slotCentre = [&] {
        return engine::RectTransform::Of(Slot(0, 1).button->gameObject())->worldCenter();
    };
    const char* const kLoad2 = "Scene with build index 2 couldn't be loaded";

    // A flick upward from a slot: the list moves on after the finger leaves, and nothing loads.
    Drag(slotCentre(), {0, 300}, 5);
    const float released = content->anchoredPosition().y;
    EXPECT_GT(released, 200);
    Frames(20);
    EXPECT_GT(content->anchoredPosition().y, released + 20);
    EXPECT_EQ(log.Count(kLoad2), 0u);

    // Shown again, the list is back at its top; a tap there loads level 2.
    ShowGrid();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
    Tap(slotCentre());
    Frames(2);
    EXPECT_EQ(log.Count(kLoad2), 1u);
}

TEST_F(GridTest, ACatalogWithoutLevelsIsBuiltOnce) {
    UseCatalog({{0, 0}, {4, 0}, {8, 0}});
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    ShowGrid();
    EXPECT_TRUE(grid->buttonLevels.empty());
    EXPECT_EQ(grid->requirementsUpdaters.size(), 2u);
    EXPECT_EQ(Content()->childCount(), 2);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(GridTest, BrokenTemplatesAreReportedNotShown) {
    UseCatalog({{0, 3}, {1, 2}});
    ASSERT_NE(MakeGrid(), nullptr);
    grid->m_levelPrefab =
        engine::PrefabRef{"prefabs/ui/grid_separator.json"};  // no ButtonBehaviour
    ShowGrid();
    ShowGrid();
    EXPECT_EQ(log.Count("has no ButtonBehaviour on its root"),
              3u);  // once per cell, on the first Show
    ASSERT_EQ(grid->buttonLevels.size(), 3u);
    EXPECT_EQ(grid->buttonLevels[0].get(), nullptr);
    ASSERT_EQ(grid->requirementsUpdaters.size(), 1u);
    EXPECT_EQ(grid->requirementsUpdaters[0]->reqText->text, "0/1");

    // A cell must list exactly two slots.
    engine::Json cell = engine::Json::parse(R"({"name": "OneSlot", "components": [
        {"type": "RectTransform"}, {"type": "ButtonBehaviour", "levelButtons": [{}]}]})");
    auto prefab = engine::Prefab::FromJson("one_slot.json", cell);
    ASSERT_NE(prefab, nullptr);
    engine::Instantiate(*prefab, canvas->transform());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "exactly 2 level slots"));
}

TEST_F(GridTest, WithoutACatalogTheGridSaysSoAndStaysEmpty) {
    ASSERT_NE(MakeGrid(), nullptr);
    ShowGrid();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no level catalog"));
    EXPECT_EQ(Content()->childCount(), 0);
}

// Centring: after each Show the cell before the first unfinished one is centred in the window.
class GridCentringTest : public GridTest {
  protected:
    void SetUp() override {
        GridTest::SetUp();
        UseCatalog({{0, 10}, {10, 10}, {20, 10}});  // 15 cells, far taller than the window
        ASSERT_NE(MakeGrid(), nullptr);
        scroll = grid->GetComponentInChildren<engine::ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        window = engine::RectTransform::Of(scroll->viewport->gameObject());
    }
    float CellOffset(size_t c) {
        return engine::RectTransform::Of(Cell(c).gameObject())->worldCenter().y -
               window->worldCenter().y;
    }
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* window = nullptr;
};

TEST_F(GridCentringTest, TheCellBeforeTheFirstUnfinishedOneIsCentred) {
    struct Case {
        const char* what;
        int level0, level1, level2;
        int target;  // the cell centred, or -1: the list rests at its top
    };
    const Case cases[] = {
        {"nothing done: the first cell", 0, 0, 0, -1},
        {"a half-done first cell is unfinished", 0b1, 0, 0, -1},
        {"first unfinished in the second cell", 0b11, 0, 0, -1},
        {"group 0 done: cell 5 unfinished", 0x3FF, 0, 0, 4},
        // Level n owns bit n - 1 of its group's key: group 1 holds bits 10-19, group 2 20-29.
        {"into group 1", 0x3FF, 0b1111 << 10, 0, 6},
        {"all but the last level", 0x3FF, 0x3FF << 10, 0x1FF << 20, 13},
        {"all done: the first cell", 0x3FF, 0x3FF << 10, 0x3FF << 20, -1},
        {"bits of another group's range do not count as done", 0x3FF, 0x3FF, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Preferences::SetInt("Level0", c.level0);
        engine::Preferences::SetInt("Level1", c.level1);
        engine::Preferences::SetInt("Level2", c.level2);
        scroll->SetVerticalNormalizedPosition(0.5f);  // wherever the player left it
        ShowGrid();
        if (c.target < 0) {
            EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
        } else {
            EXPECT_NEAR(CellOffset(static_cast<size_t>(c.target)), 0.0f, 1.0f);
        }
    }
}

TEST_F(GridCentringTest, AGridShownWhileHiddenCentresWhenItAppears) {
    engine::Preferences::SetInt("Level0", 0x3FF);
    grid->gameObject()->SetActive(false);
    ShowGrid();
    EXPECT_EQ(grid->buttonLevels.size(), 15u);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
    grid->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_NEAR(CellOffset(4), 0.0f, 1.0f);
}

}  // namespace
