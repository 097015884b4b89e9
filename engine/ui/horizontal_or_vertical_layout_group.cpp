// HorizontalOrVerticalLayoutGroup: sizes along and across the line, and placement.
#include "engine/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/scene/field_visitor.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Lays out children in one line, as a row or a column: isVertical gives the line's direction, and
// axis (0 width, 1 height) the dimension being solved. CalcAlongAxis adds up the children along
// the line, or takes the largest across it, and reports the totals; SetChildrenAlongAxis refreshes
// those totals and then shares out the real size. Both read children through GetChildSizes, so
// measuring and placing agree. A child whose size is not controlled counts its sizeDelta as both
// minimum and preferred.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis,
                                                    bool controlSize, bool forceExpand, float& min,
                                                    float& preferred, float& flexible) const {
    if (controlSize) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        Vec2 sd = child->sizeDelta();
        min = preferred = axis == 0 ? sd.x : sd.y;
        flexible = 0;
    }
    // Only raises the value: beside a child at 1, one that asks for 3 still gets three times the
    // extra room.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) const {
    float combinedPadding =
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // Starting from the padding means a group without children still asks for that much.
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the line: the height of a row or the width of a column.
    bool alongOtherAxis = isVertical != (axis == 1);
    std::vector<RectTransform*> children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds spacing after each child, so one is taken back: 50 and 30 with spacing 10
    // total 90 before padding. Without the empty check, a group with no children would lose
    // spacing it never added.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // A child may prefer less than its minimum; this keeps the range used for shrinking from being
    // negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    // The totals read below have to match the current children and settings, so they are worked
    // out again first.
    CalcAlongAxis(axis, isVertical);
    Vec2 rs = rectSize();
    float size = axis == 0 ? rs.x : rs.y;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    std::vector<RectTransform*> children = rectChildren();
    // Reverses only this local list, so the order of the children in the scene stays.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    float combinedPadding =
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());

    if (alongOtherAxis) {
        float innerSize = size - combinedPadding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // With 100 inside, minimum 20 and preferred 60, a child gets 60, or the full 100 if it
            // is flexible. The inner max calls keep the upper bound from falling below min, which
            // std::clamp requires.
            float required = std::clamp(
                innerSize, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            float startOffset = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required);
            } else {
                Vec2 sd = child->sizeDelta();
                // The child keeps its own size and is aligned within its cell: 40 in a cell of 100
                // at alignment 0.5 starts 30 in.
                float offsetInCell = (required - (axis == 0 ? sd.x : sd.y)) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferred_[axis];
    // Spare room either shifts the whole line by the alignment, when no child is flexible, or is
    // split per flexible unit: 300 with 200 preferred and flexible 2 gives 50 a unit.
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] - combinedPadding);
        else if (totalFlexible_[axis] > 0)
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero. With minimum 100, preferred 200 and size 150 the factor
    // is 0.5, so each child lands halfway between its own two sizes. Below the total minimum it
    // stays 0, and the children overflow instead of shrinking further.
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = std::clamp(
            (size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            Vec2 sd = child->sizeDelta();
            float offsetInCell = (childSize - (axis == 0 ? sd.x : sd.y)) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so a child that keeps its size still
        // takes up its full share.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    v.Field("spacing", spacing);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
    v.Field("reverseArrangement", reverseArrangement);
}

}  // namespace engine
