// DebugToggleLevels: the testing button that unlocks and reveals every level of the grid. The
// switch is process-wide, off at start and never stored; the grid shows a change at its next Show.
// Its label reads "解锁级 开" when on and "解锁级 关" when off. Menus pair it with DebugOnly so it
// appears only in development builds.
#pragma once

#include <string>

#include "engine/core/component.h"

class DebugToggleLevels : public engine::Behaviour {
    ENGINE_COMPONENT(DebugToggleLevels)
  public:
    static inline bool showAllLevels = false;

    // The label for the current state of the switch.
    static std::string Label();

    // Hooks the click handler to the Button on the same object.
    void Awake() override;
    void OnEnable() override;
    // Flips showAllLevels and refreshes the label.
    void Toggle();
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void RefreshLabel();
};
