// VerticalLayoutGroup: places its children in a column from the top.
#pragma once

#include "engine/ui/horizontal_or_vertical_layout_group.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
  public:
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }

  protected:
    void CalculateLayoutInput(int axis) const override { CalcAlongAxis(axis, true); }
};

}  // namespace engine
