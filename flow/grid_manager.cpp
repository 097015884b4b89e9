// GridManager: building, refreshing and centring the level grid.
#include "flow/grid_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "cosmetics/accessibility.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/transform.h"
#include "engine/platform/preferences.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "flow/button_behaviour.h"
#include "flow/debug_toggle_levels.h"
#include "flow/game_manager.h"
#include "flow/level_data.h"
#include "flow/requirements_updater.h"
#include "flow/scroll_rect_ensure_visible.h"

namespace {

using Pair = std::array<const LevelConfig*, 2>;

// A copy of a template under the grid's content, or null (logged) when the template is missing
// or its root lacks the component T.
template <class T>
T* CreateFrom(const engine::PrefabRef& prefab, engine::Transform* parent, const char* what) {
    // Cells and separators both come through here, so a null result is provided for: PopulateList
    // stores a null entry for it and goes on.
    if (!prefab) {
        engine::Log::Error(std::string("GridManager: no ") + what + " template is set");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(prefab, parent);
    if (!copy) return nullptr;  // Instantiate logged why
    Accessibility::ScaleNewText(copy);
    T* component = copy->GetComponent<T>();
    if (!component) {
        engine::Log::Error(std::string("GridManager: the ") + what + " template '" + prefab.path +
                           "' has no " + T::kTypeName + " on its root");
        // The copy already hangs under the grid, so it is removed; component is still null and is
        // what gets returned.
        engine::Object::Destroy(copy);
    }
    return component;
}

}  // namespace

// The pointer is borrowed from levelsConfig, which keeps ownership; null means there is nothing to
// show, and both callers then leave the grid as it is.
const LevelData* GridManager::Catalog() {
    GameManager* root = GameManager::Instance();
    if (!root || !root->levelsConfig) {
        engine::Log::Error("GridManager: no level catalog (GameManager.levelsConfig) to show");
        return nullptr;
    }
    return root->levelsConfig.get();
}

// Building and refreshing share this walk, so the n-th onCell call concerns the same cell in both.
// Pairs never cross a group border: groups of 3 and 2 levels give cells starting at levelIndex 0,
// 2 and 3, the second with one level only.
template <class OnGroup, class OnCell>
void GridManager::Walk(const LevelData& catalog, OnGroup onGroup, OnCell onCell) {
    const std::vector<const GroupData*> groups = catalog.SortedGroups();
    int levelIndex = 0;
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const GroupData& group = *groups[static_cast<size_t>(g)];
        onGroup(g, group);
        const int count = group.AllLevels.Count();
        for (int k = 0; k < count; k += 2) {
            Pair pair{&group.AllLevels[k], k + 1 < count ? &group.AllLevels[k + 1] : nullptr};
            onCell(g, group, levelIndex, pair);
            // Counts levels, not slots, so a half-filled cell leaves no gap and levelIndex + 1 is
            // the first level's number in LevelData::NumberedLevels.
            levelIndex += pair[1] ? 2 : 1;
        }
    }
}

void GridManager::PopulateList() {
    const LevelData* catalog = Catalog();
    if (!catalog) return;
    // Set only once a catalog was found, so a Show without one tries to build again next time.
    populated_ = true;
    engine::Transform* parent = m_gridContent ? m_gridContent->transform() : transform();
    const int completed = GameManager::LevelsCompleted();
    Walk(
        *catalog,
        [&](int g, const GroupData& group) {
            const std::string key = LevelData::ProgressKey(g);
            // Only a missing key is written; stored progress bits stay.
            if (!engine::Preferences::HasKey(key)) engine::Preferences::SetInt(key, 0);
            if (g == 0) return;
            if (auto* separator =
                    CreateFrom<RequirementsUpdater>(m_requirementsPrefab, parent, "separator")) {
                separator->gameObject()->name = "Requirement" + std::to_string(g);
                separator->UpdateInfo(group, completed);
                requirementsUpdaters.emplace_back(separator);
            } else {
                requirementsUpdaters.emplace_back(nullptr);  // keeps entry g - 1 for group g
            }
        },
        [&](int g, const GroupData& group, int levelIndex, const Pair& pair) {
            if (auto* cell = CreateFrom<ButtonBehaviour>(m_levelPrefab, parent, "level cell")) {
                cell->gameObject()->name = "Cell" + std::to_string(buttonLevels.size());
                // DebugToggleLevels is not consulted here; the refresh in Show, which runs right
                // after the build, applies it.
                cell->UpdateInfo(completed >= group.requiredLevels, g, levelIndex, pair);
                buttonLevels.emplace_back(cell);
            } else {
                buttonLevels.emplace_back(nullptr);  // keeps the cells indexed by the walk
            }
        });
}

void GridManager::Show() {
    const LevelData* catalog = Catalog();
    if (!catalog) return;
    // Built once: a catalog without levels must not add its separators again on every Show.
    if (!populated_ && buttonLevels.empty()) PopulateList();
    const int completed = GameManager::LevelsCompleted();
    size_t cellIndex = 0;
    Walk(
        *catalog,
        [&](int g, const GroupData& group) {
            if (g == 0) return;
            // The first group has no separator, so the separator of group 1 is entry 0.
            const size_t entry = static_cast<size_t>(g - 1);
            if (entry < requirementsUpdaters.size())
                if (RequirementsUpdater* separator = requirementsUpdaters[entry].get())
                    separator->UpdateInfo(group, completed);
        },
        [&](int g, const GroupData& group, int levelIndex, const Pair& pair) {
            // Advances even when the cell is null, because a failed cell kept its place in
            // buttonLevels.
            const size_t c = cellIndex++;
            if (c >= buttonLevels.size()) return;  // the catalog grew after the grid was built
            const bool playable =
                completed >= group.requiredLevels || DebugToggleLevels::showAllLevels;
            if (ButtonBehaviour* cell = buttonLevels[c].get())
                cell->UpdateInfo(playable, g, levelIndex, pair);
        });
    // Comes after the refresh because the centring asks the cells which levels are completed.
    StartCentring();
}

// Searches the slots as the cells currently report them; null cells and unfilled slots are passed
// over, and group and number must both match.
engine::Texture GridManager::ThumbnailTexture(int groupIndex, int number) const {
    for (const auto& ref : buttonLevels) {
        const ButtonBehaviour* cell = ref.get();
        if (!cell) continue;
        for (size_t i = 0; i < 2; ++i) {
            const ButtonBehaviour::FilledSlot& slot = cell->filledSlots()[i];
            if (!slot.filled || slot.groupIndex != groupIndex || slot.number != number) continue;
            const engine::Image* picture = cell->levelButtons[i].illustration.get();
            return picture ? picture->ScreenTexture() : engine::Texture{};
        }
    }
    return {};
}

void GridManager::StartCentring() {
    // A coroutine cannot run on a hidden object; the centring then waits for OnEnable.
    if (!gameObject()->activeInHierarchy() || !enabled()) {
        centringPending_ = true;
        return;
    }
    // Cleared before the start so that a later OnEnable does not centre the list a second time for
    // the same Show.
    centringPending_ = false;
    StartCoroutine(CenterOnCurrentLevel());
}

void GridManager::OnEnable() {
    if (centringPending_) StartCentring();
}

engine::Coroutine GridManager::CenterOnCurrentLevel() {
    co_await engine::NextFrame();
    // Null entries are passed over, so a cell that failed to build never counts as the unfinished
    // one.
    auto firstUnfinished =
        std::find_if(buttonLevels.begin(), buttonLevels.end(),
                     [](const auto& cell) { return cell.get() && !cell->levelCompleted(); });
    const long i =
        firstUnfinished == buttonLevels.end() ? -1 : firstUnfinished - buttonLevels.begin();
    // First unfinished cell 5 gives target 4; cell 0 gives -1, and no unfinished cell gives -2,
    // both raised to 0 before the unsigned cast.
    const size_t target = static_cast<size_t>(std::max(i - 1, 0L));
    // Only an empty grid stops here, since the target is otherwise below the size.
    if (target >= buttonLevels.size()) co_return;
    ButtonBehaviour* cell = buttonLevels[target].get();
    if (!cell) co_return;
    if (auto* ensure = GetComponentInChildren<ScrollRectEnsureVisible>(true))
        ensure->CenterOnItem(engine::RectTransform::Of(cell->gameObject()));
}

void GridManager::RegisterMessages(engine::MessageTable& t) {
    t.Add("Show", &GridManager::Show, engine::MessageVisibility::Public);
}

void GridManager::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("m_levelPrefab", m_levelPrefab);
    v.Field("m_requirementsPrefab", m_requirementsPrefab);
    v.Field("m_gridContent", m_gridContent);
    v.Field("requirementsUpdaters", requirementsUpdaters);
    // populated_ is not visited, so a grid loaded with cells already listed starts with it false;
    // the non-empty buttonLevels then keeps Show from building.
    v.Field("buttonLevels", buttonLevels);
}

ENGINE_REGISTER_COMPONENT(GridManager);
