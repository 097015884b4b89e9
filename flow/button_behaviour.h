// ButtonBehaviour: one cell of the level grid, two level slots side by side. Filling it shows per
// slot the level's picture (completed), its number (playable, still to play) or the lock alone,
// with the VIP and advert markers, dims a cell whose group is locked, and points each slot's tap
// at loading its level.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "flow/level_ui_data.h"

namespace engine {
class CanvasGroup;
}
struct LevelConfig;

class ButtonBehaviour : public engine::Behaviour {
    ENGINE_COMPONENT(ButtonBehaviour)
  public:
    // The two slots, first (left) and second (right).
    std::array<LevelUIData, 2> levelButtons;
    // Fades the whole cell; found among the cell's objects when the cell is created.
    engine::ObjectPtr<engine::CanvasGroup> canvasGroup;

    // Completion of the last slot UpdateInfo filled (an empty second slot leaves it as it was).
    bool levelCompleted() const { return levelCompleted_; }

    // What the last UpdateInfo put in each slot (for the player's dump and tests).
    struct FilledSlot {
        bool filled = false;  // false: the slot is hidden (no level)
        int groupIndex = 0;
        int number = 0;  // the global level number
        bool completed = false;
    };
    const std::array<FilledSlot, 2>& filledSlots() const { return filledSlots_; }

    // Fills the cell: `levelIndex` is the zero-based running index of its first level over the
    // whole grid, so slot i shows level number levelIndex + 1 + i; level[1] is null when the
    // group ends on the first slot. A tap on a slot loads its level through the player's path
    // (GameManager::LoadLevel(groupIndex, n, true)); each fill replaces the previous listener.
    void UpdateInfo(bool playable, int groupIndex, int levelIndex,
                    const std::array<const LevelConfig*, 2>& level);

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void FindCanvasGroup();

    bool levelCompleted_ = false;
    std::array<FilledSlot, 2> filledSlots_{};
};
