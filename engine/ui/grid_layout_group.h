// GridLayoutGroup: places children in cells of one size, row by row (or column by column), with
// spacing, padding and a fixed column or row count if asked.
#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
ENGINE_UI_ENUM_JSON(GridCorner, {{GridCorner::UpperLeft, "UpperLeft"},
                                 {GridCorner::UpperRight, "UpperRight"},
                                 {GridCorner::LowerLeft, "LowerLeft"},
                                 {GridCorner::LowerRight, "LowerRight"}})
enum class GridAxis { Horizontal, Vertical };
ENGINE_UI_ENUM_JSON(GridAxis,
                    {{GridAxis::Horizontal, "Horizontal"}, {GridAxis::Vertical, "Vertical"}})
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
ENGINE_UI_ENUM_JSON(GridConstraint, {{GridConstraint::Flexible, "Flexible"},
                                     {GridConstraint::FixedColumnCount, "FixedColumnCount"},
                                     {GridConstraint::FixedRowCount, "FixedRowCount"}})

class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    // Which way the cells fill first: along rows (Horizontal) or down columns (Vertical).
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void SetLayout(int axis) override;
    // The columns and rows the current rectangle gives `childCount` cells.
    void CellCounts(int childCount, int& columns, int& rows) const;
    void VisitFields(FieldVisitor& visitor) override;

  protected:
    void CalculateLayoutInput(int axis) const override;
};

}  // namespace engine
