// ButtonBehaviour: filling a grid cell from the catalog and the stored progress.
#include "flow/button_behaviour.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/asset_fields.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/debug_toggle_levels.h"
#include "flow/game_manager.h"
#include "flow/level_data.h"

namespace {

// Turns level data and stored progress into the visible parts and tap handlers of one grid cell.
// UpdateInfo does the work for both slots and can run again on the same cell, since each fill sets
// visibility, names and listeners anew. Parts that are not assigned are skipped, so a cell may
// lack some of its markers.
template <class T>
void Show(const engine::ObjectPtr<T>& part, bool shown) {
    if (T* p = part.get()) p->gameObject()->SetActive(shown);
}

}  // namespace

void ButtonBehaviour::Awake() {
    FindCanvasGroup();
}

void ButtonBehaviour::FindCanvasGroup() {
    // Keeps a group that content or an earlier call has set, so calling this repeatedly does no
    // harm.
    if (!canvasGroup.get()) canvasGroup = GetComponentInChildren<engine::CanvasGroup>(true);
}

void ButtonBehaviour::UpdateInfo(bool playable, int groupIndex, int levelIndex,
                                 const std::array<const LevelConfig*, 2>& level) {
    // One integer holds the progress bits of the group and serves both slots; with nothing stored
    // it is 0, so no level counts as completed.
    const int bits = engine::Preferences::GetInt(LevelData::ProgressKey(groupIndex), 0);
    FindCanvasGroup();  // a cell made under an inactive parent has not run Awake yet
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->alpha = playable ? 1.0f : 0.5f;
        group->interactable = playable;
    }
    for (int i = 0; i < 2; ++i) {
        LevelUIData& slot = levelButtons[static_cast<size_t>(i)];
        // With levelIndex 6 the two slots show levels 7 and 8.
        const int n = levelIndex + 1 + i;
        const LevelConfig* config = level[static_cast<size_t>(i)];
        if (!config) {
            Show(slot.button, false);
            // Clears the record too, so a refilled cell does not go on reporting the level it held
            // before.
            filledSlots_[static_cast<size_t>(i)] = {};
            continue;
        }
        Show(slot.button, true);
        if (engine::Button* button = slot.button.get()) {
            // Named after its level, so scripts and dumps can say "Level7".
            button->gameObject()->name = "Level" + std::to_string(n);
            button->onClick.RemoveAllListeners();  // authored calls stay; code-added ones go
            // Captures the numbers by value, so later fills cannot change what this listener
            // loads. The manager is looked up at the tap, so the cell can be filled before one
            // exists.
            button->onClick.AddListener([groupIndex, n] {
                if (GameManager* root = GameManager::Instance()) {
                    root->LoadLevel(groupIndex, n, true);
                } else {
                    engine::Log::Error("Level " + std::to_string(n) +
                                       " tapped with no GameManager to load it");
                }
            });
        }
        Show(slot.locked, !playable);
        Show(slot.number, playable);
        // The debug switch makes every level count as completed in the display and in the record,
        // without changing the stored bits.
        const bool done = GameManager::IsBitSet(bits, LevelData::ProgressBit(n)) ||
                          DebugToggleLevels::showAllLevels;
        levelCompleted_ = done;
        filledSlots_[static_cast<size_t>(i)] = {true, groupIndex, n, done};
        Show(slot.illustration, done);
        if (engine::Image* picture = slot.illustration.get())
            picture->sprite = config->illustration;
        Show(slot.vip, config->isVIP);
        Show(slot.ad, config->requiresAd);
        // Settles the number now that completion is known: a completed level shows its picture
        // instead, and a locked one that is not completed shows neither.
        Show(slot.number, playable && !done);
        if (engine::Text* label = slot.number.get()) label->text = std::to_string(n);
    }
}

void ButtonBehaviour::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("levelCompleted", levelCompleted_);
    v.Field("levelButtons", levelButtons);
    v.Field("canvasGroup", canvasGroup);
}

ENGINE_REGISTER_COMPONENT(ButtonBehaviour);
