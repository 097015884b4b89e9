// GridTest: the menu's level grid as shipped (content/prefabs/ui/level_grid.json) under a
// 1080 × 1920 canvas, with a GameManager holding a catalog built by the test. The root is
// disabled so it never starts the level flow; its Awake still registers it as the instance. The
// build list holds only the main scene, so a tapped level is asked for and refused, never loaded.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/button_behaviour.h"
#include "flow/debug_toggle_levels.h"
#include "flow/game_manager.h"
#include "flow/grid_manager.h"
#include "flow/level_data.h"
#include "flow/requirements_updater.h"
#include "tests/flow/progress_fixture.h"

namespace flowtest {

class GridTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        engine::SceneManager::LoadBuildListFromText("grid test build list",
                                                    R"({"scenes": ["scenes/main.json"]})");
        DebugToggleLevels::showAllLevels = false;
        root = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        root->SetEnabled(false);
        canvas = MakeCanvas("MainMenu");
        root->mainMenuCanvas = canvas->gameObject();
    }
    void TearDown() override {
        DebugToggleLevels::showAllLevels = false;
        ProgressTest::TearDown();
        engine::SceneManager::LoadBuildList();
    }

    // Groups of (requiredLevels, level count) in authoring order. Level k of authored group g
    // has the picture "art/test/g<g>l<k>.svg" (a path only: nothing is drawn from it).
    void UseCatalog(const std::vector<std::pair<int, int>>& groups) {
        auto catalog = std::make_shared<LevelData>();
        for (size_t g = 0; g < groups.size(); ++g) {
            GroupData group;
            group.requiredLevels = groups[g].first;
            for (int k = 0; k < groups[g].second; ++k) {
                LevelConfig level;
                level.illustration.path = Picture(static_cast<int>(g), k);
                level.isVIP = k % 3 == 1;
                level.requiresAd = k % 4 == 2;
                group.AllLevels.Add(level);
            }
            catalog->AllGroups.Add(group);
        }
        root->levelsConfig = catalog;
    }
    static std::string Picture(int authoredGroup, int level) {
        return "art/test/g" + std::to_string(authoredGroup) + "l" + std::to_string(level) + ".svg";
    }

    // The grid prefab under the menu canvas.
    GridManager* MakeGrid() {
        engine::GameObject* go = engine::Instantiate(
            engine::PrefabRef{"prefabs/ui/level_grid.json"}, canvas->transform());
        if (!go) return nullptr;
        grid = go->GetComponent<GridManager>();
        return grid;
    }
    // What the menu does: the root finds the grid below the menu canvas and shows it; then the
    // centring frame passes.
    void ShowGrid() {
        root->ShowGrid();
        Frames(2);
    }

    ButtonBehaviour& Cell(size_t i) { return *grid->buttonLevels.at(i).get(); }
    LevelUIData& Slot(size_t cell, size_t slot) { return Cell(cell).levelButtons[slot]; }
    template <class T>
    static bool Shown(const engine::ObjectPtr<T>& part) {
        return part.get() && part->gameObject()->activeSelf();
    }
    engine::Transform* Content() { return grid->m_gridContent->transform(); }

    GameManager* root = nullptr;
    engine::Canvas* canvas = nullptr;
    GridManager* grid = nullptr;
};

}  // namespace flowtest
