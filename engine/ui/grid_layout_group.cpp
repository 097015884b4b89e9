// GridLayoutGroup: counting cells and placing children in them.
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Lays children out in cells of equal size and reports how much room the grid wants.
// CalculateLayoutInput turns the child count and the constraint into minimum and preferred sizes
// for one axis; SetLayout asks CellCounts how many columns and rows to use in the current
// rectangle, then gives each child its position and the cell size. For a flexible grid the
// vertical figures depend on the rectangle's current width, so widths must be settled before
// heights are calculated.
ENGINE_REGISTER_COMPONENT(GridLayoutGroup);

namespace {
// Rounds up so that a partly filled line counts: 7 children in 3 columns need (7 + 3 - 1) / 3 = 3
// rows. A divisor of zero or less returns a unchanged.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) const {
    int n = static_cast<int>(rectChildren().size());
    int count = std::max(1, constraintCount);
    if (axis == 0) {
        int minColumns, preferredColumns;
        if (constraint == GridConstraint::FixedColumnCount) {
            minColumns = preferredColumns = count;
        } else if (constraint == GridConstraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(n, count);
        } else {
            minColumns = 1;
            // A flexible grid prefers a roughly square shape: 10 children ask for ceil(3.16) = 4
            // columns, though the minimum stays at 1.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        }
        float pad = static_cast<float>(padding.horizontal());
        // There is one gap fewer than there are cells, hence the spacing taken off at the end: 3
        // columns of 100 with spacing 10 need 110 * 3 - 10 = 320 plus padding.
        SetLayoutInputForAxis(
            pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
            pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1,
            0);
    } else {
        int minRows;
        if (constraint == GridConstraint::FixedColumnCount) {
            minRows = CeilDiv(n, count);
        } else if (constraint == GridConstraint::FixedRowCount) {
            minRows = count;
        } else {
            float width = rectSize().x;
            // One spacing is added to the width because the last column has no gap after it. The
            // 0.001 keeps rounding from losing a column that just fits: width 320 without padding,
            // cells of 100 and spacing 10 give floor(330.001 / 110) = 3.
            int fit = static_cast<int>(
                std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                           (cellSize.x + spacing.x)));
            minRows = CeilDiv(n, std::max(1, fit));
        }
        float h = static_cast<float>(padding.vertical()) +
                  (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
        SetLayoutInputForAxis(h, h, -1, 1);
    }
}

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
    Vec2 size = rectSize();
    int count = std::max(1, constraintCount);
    int cellCountX = 1, cellCountY = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        cellCountX = count;
        if (n > cellCountX) cellCountY = CeilDiv(n, cellCountX);
    } else if (constraint == GridConstraint::FixedRowCount) {
        cellCountY = count;
        if (n > cellCountY) cellCountX = CeilDiv(n, cellCountY);
    } else {
        // A step of zero or less cannot be divided by, so the count starts out unlimited and the
        // clamps below cut it down to the number of children.
        cellCountX = cellSize.x + spacing.x <= 0
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor(
                                           (size.x - static_cast<float>(padding.horizontal()) +
                                            spacing.x + 0.001f) /
                                           (cellSize.x + spacing.x))));
        cellCountY = cellSize.y + spacing.y <= 0
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor(
                                           (size.y - static_cast<float>(padding.vertical()) +
                                            spacing.y + 0.001f) /
                                           (cellSize.y + spacing.y))));
    }
    if (startAxis == GridAxis::Horizontal) {
        // The main axis is limited by the child count and the other by the lines then needed: 5
        // children with room for 4 by 4 cells get 4 columns and 2 rows.
        columns = std::clamp(cellCountX, 1, std::max(1, n));
        rows = std::clamp(cellCountY, 1, std::max(1, CeilDiv(n, columns)));
    } else {
        rows = std::clamp(cellCountY, 1, std::max(1, n));
        columns = std::clamp(cellCountX, 1, std::max(1, CeilDiv(n, rows)));
    }
}

void GridLayoutGroup::SetLayout(int axis) {
    std::vector<RectTransform*> children = rectChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    // Both axes are placed in one go (a cell's column depends on the row count and back); the
    // vertical pass repeats it once widths are final.
    (void)axis;
    int actualX, actualY;
    CellCounts(n, actualX, actualY);
    // Relies on the order of GridCorner, UpperLeft 0 to LowerRight 3: the remainder gives the side
    // and the quotient the top or bottom. Reordering the enum would break both lines.
    int cornerX = static_cast<int>(startCorner) % 2;  // 1 = starts at the right
    int cornerY = static_cast<int>(startCorner) / 2;  // 1 = starts at the bottom
    int cellsPerMainAxis = startAxis == GridAxis::Horizontal ? actualX : actualY;
    // The size of the whole block of cells without padding, from which GetStartOffset gets the
    // position of the first cell on each axis.
    Vec2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int posX, posY;
        if (startAxis == GridAxis::Horizontal) {
            // With 3 columns, child 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1, both counted
            // from 0.
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors the index so that filling starts at the opposite edge: with 3 columns, column 0
        // becomes 2 and column 2 becomes 0.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(posX),
                          cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(posY),
                          cellSize.y);
    }
}

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("startCorner", startCorner);
    v.Field("startAxis", startAxis);
    v.Field("constraint", constraint);
    v.Field("constraintCount", constraintCount);
}

}  // namespace engine
