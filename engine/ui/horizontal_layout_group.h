// HorizontalLayoutGroup: places its children in a row from the left.
#pragma once

#include "engine/ui/horizontal_or_vertical_layout_group.h"

namespace engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
  public:
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }

  protected:
    void CalculateLayoutInput(int axis) const override { CalcAlongAxis(axis, false); }
};

}  // namespace engine
