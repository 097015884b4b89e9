// LayoutGroup: the base of components that place their children (grid, vertical, horizontal).
// Children that are active, have a RectTransform and do not ignore layout take part, in sibling
// order. The group also reports its own min/preferred/flexible size for fitters and outer groups.
#pragma once

#include <vector>

#include "engine/ui/i_layout_element.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children along one axis (0 horizontal, 1 vertical); the layout pass runs the
    // horizontal axis of every object first, then the vertical one.
    virtual void SetLayout(int axis) = 0;

    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override;

    void VisitFields(FieldVisitor& visitor) override;

  protected:
    // Fills the totals for one axis from the children.
    virtual void CalculateLayoutInput(int axis) const = 0;
    std::vector<RectTransform*> rectChildren() const;
    // Where content of this size starts on the axis (padding plus the alignment's share of the
    // spare room); measured from the left or from the top.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Puts a child `pos` from the left (axis 0) or top (axis 1) edge, with `size` or its own.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                               int axis) const;
    Vec2 rectSize() const;

    mutable float totalMin_[2] = {0, 0};
    mutable float totalPreferred_[2] = {0, 0};
    mutable float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
