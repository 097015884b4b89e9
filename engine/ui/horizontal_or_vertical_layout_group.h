// HorizontalOrVerticalLayoutGroup: the shared rules of the row and column groups — children in a
// line with spacing; optionally sized from their preferred sizes (control) and stretched to share
// the spare room (force expand).
#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Sizes children from their layout elements; without it their own sizes stay.
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

    void VisitFields(FieldVisitor& visitor) override;

  protected:
    void CalcAlongAxis(int axis, bool isVertical) const;
    void SetChildrenAlongAxis(int axis, bool isVertical);

  private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                       float& min, float& preferred, float& flexible) const;
};

}  // namespace engine
