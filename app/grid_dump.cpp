// The "grid" section of the player's dump: every level grid with its cells, per slot the level
// number, whether it shows the lock, whether it counts as completed and whether its picture shows.
#include "app/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/button_behaviour.h"
#include "flow/debug_toggle_levels.h"
#include "flow/grid_manager.h"
#include "flow/requirements_updater.h"

namespace app {
namespace {

// Pairs levelButtons[i] with filledSlots()[i], so the two lists must run in step and the second
// must be at least as long. Each reference is tested with get() before it is followed, so a slot
// with missing parts still gives a record.
engine::Json CellJson(const ButtonBehaviour& cell) {
    engine::Json slots = engine::Json::array();
    for (size_t i = 0; i < cell.levelButtons.size(); ++i) {
        const LevelUIData& ui = cell.levelButtons[i];
        const ButtonBehaviour::FilledSlot& filled = cell.filledSlots()[i];
        engine::Json slot = engine::Json::object();
        // Tests the button object's own switch, so a slot under a hidden parent can still be
        // reported as shown.
        slot["shown"] = ui.button.get() && ui.button->gameObject()->activeSelf();
        // An unfilled slot carries nothing but "shown", so a scenario must not expect "level" or
        // "locked" there.
        if (filled.filled) {
            slot["level"] = filled.number;
            slot["group"] = filled.groupIndex;
            slot["locked"] = ui.locked.get() && ui.locked->gameObject()->activeSelf();
            slot["completed"] = filled.completed;
            // The sprite path is given just while the illustration is switched on; a missing or
            // hidden one gives null.
            const bool picture =
                ui.illustration.get() && ui.illustration->gameObject()->activeSelf();
            slot["picture"] =
                picture ? engine::Json(ui.illustration->sprite.path) : engine::Json(nullptr);
            // This is the label's text as the player would read it, whereas "level" above is the
            // number the cell itself holds.
            slot["number"] = ui.number.get() && ui.number->gameObject()->activeSelf()
                                 ? engine::Json(ui.number->text)
                                 : engine::Json(nullptr);
            slot["vip"] = ui.vip.get() && ui.vip->gameObject()->activeSelf();
            slot["ad"] = ui.ad.get() && ui.ad->gameObject()->activeSelf();
        }
        slots.push_back(slot);
    }
    engine::Json out = engine::Json::object();
    out["path"] = cell.gameObject()->path();
    const engine::CanvasGroup* group = cell.canvasGroup.get();
    // A cell without a canvas group is reported as fully opaque and interactable.
    out["alpha"] = group ? group->alpha : 1.0f;
    out["interactable"] = group ? group->interactable : true;
    out["levelCompleted"] = cell.levelCompleted();
    out["slots"] = slots;
    return out;
}

engine::Json GridSection() {
    engine::Json grids = engine::Json::array();
    for (GridManager* grid : engine::FindObjectsOfType<GridManager>(true)) {
        engine::Json g = engine::Json::object();
        g["path"] = grid->gameObject()->path();
        // Unlike the slots, this follows the whole parent chain, so a grid under a switched-off
        // parent reports false.
        g["visible"] = grid->gameObject()->activeInHierarchy();
        engine::Json separators = engine::Json::array();
        for (auto& s : grid->requirementsUpdaters) {
            RequirementsUpdater* sep = s.get();
            // A missing separator or text becomes null instead of being skipped, so index i still
            // matches requirementsUpdaters[i].
            separators.push_back(sep && sep->reqText.get() ? engine::Json(sep->reqText->text)
                                                           : engine::Json(nullptr));
        }
        g["separators"] = separators;
        engine::Json cells = engine::Json::array();
        for (auto& c : grid->buttonLevels)
            cells.push_back(c.get() ? CellJson(*c) : engine::Json(nullptr));
        g["cells"] = cells;
        grids.push_back(g);
    }
    engine::Json out = engine::Json::object();
    out["showAllLevels"] = DebugToggleLevels::showAllLevels;
    out["grids"] = grids;
    return out;
}

// The constructor of the global below registers the section during static initialisation, before
// main, so AddSection must already work at that point.
struct GridDumpSection {
    GridDumpSection() { StateDump::AddSection("grid", GridSection); }
};
GridDumpSection g_gridDumpSection;

}  // namespace
}  // namespace app
