// GridManager: the main menu's level select grid. On the first Show it fills its content with a
// cell of two levels per pair of catalog levels and a requirement separator before every group
// but the first; every Show refreshes them from the stored progress and then centres the list on
// the cell before the first unfinished one.
#pragma once

#include "engine/render/texture.h"
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object_ptr.h"
#include "engine/scene/prefab.h"

namespace engine {
class RectTransform;
}
class ButtonBehaviour;
class LevelData;
class RequirementsUpdater;

class GridManager : public engine::Behaviour {
    ENGINE_COMPONENT(GridManager)
  public:
    engine::PrefabRef m_levelPrefab;  // the cell template, its root a ButtonBehaviour
    engine::PrefabRef
        m_requirementsPrefab;  // the separator template, its root a RequirementsUpdater
    // Receives the cells and separators as children, in creation order; its layout places them.
    engine::ObjectPtr<engine::RectTransform> m_gridContent;
    // The separators in creation order: entry g - 1 belongs to group position g.
    std::vector<engine::ObjectPtr<RequirementsUpdater>> requirementsUpdaters;
    // Every cell in creation order, across all groups.
    std::vector<engine::ObjectPtr<ButtonBehaviour>> buttonLevels;

    // Builds the grid on the first call, refreshes every separator and cell from the progress
    // (GameManager::LevelsCompleted and the "Level" + g keys), then starts the centring. The
    // catalog is GameManager::Instance()->levelsConfig.
    void Show();
    // Creates the separators ("Requirement<g>") and cells ("Cell<index>", their slots named
    // "Level<n>" when filled), writing 0 to every missing "Level" + g key so the completed count
    // reaches every group. Runs once, from the first Show.
    void PopulateList();
    // One frame later: centres the cell before the first cell whose level is not completed (the
    // first cell when every one is).
    engine::Coroutine CenterOnCurrentLevel();
    // The texture the grid draws level `number`'s thumbnail with once it is completed, at the
    // size its cell was last laid out at; empty when no cell shows that level.
    engine::Texture ThumbnailTexture(int groupIndex, int number) const;

    // The centring waits for the grid to be visible when Show ran while it was hidden.
    void OnEnable() override;
    // "Show" (content buttons of demo and test screens can refresh the grid).
    static void RegisterMessages(engine::MessageTable& t);
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    // Calls fn(groupIndex, group, levelIndex, pair) for every cell in grid order, and
    // onGroup(groupIndex, group) before each group's cells.
    template <class OnGroup, class OnCell>
    static void Walk(const LevelData& catalog, OnGroup onGroup, OnCell onCell);
    static const LevelData* Catalog();
    void StartCentring();

    bool populated_ = false;
    bool centringPending_ = false;
};
