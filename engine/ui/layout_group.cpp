// LayoutGroup: children, offsets and placing one child.
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Reports a group's own sizes and gives derived groups the tools to place children. Each getter
// has the derived class recalculate one axis, then reads the matching total, which
// SetLayoutInputForAxis can fill. Nothing is reused between calls, so asking for the minimum,
// preferred and flexible width calculates three times.
float LayoutGroup::minWidth() const {
    CalculateLayoutInput(0);
    return totalMin_[0];
}
float LayoutGroup::preferredWidth() const {
    CalculateLayoutInput(0);
    return totalPreferred_[0];
}
float LayoutGroup::flexibleWidth() const {
    CalculateLayoutInput(0);
    return totalFlexible_[0];
}
float LayoutGroup::minHeight() const {
    CalculateLayoutInput(1);
    return totalMin_[1];
}
float LayoutGroup::preferredHeight() const {
    CalculateLayoutInput(1);
    return totalPreferred_[1];
}
float LayoutGroup::flexibleHeight() const {
    CalculateLayoutInput(1);
    return totalFlexible_[1];
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy()) continue;
        auto* rt = RectTransform::Of(go);
        // Children without a RectTransform, or that opt out, take up no room and are not moved.
        if (!rt || LayoutUtility::IgnoresLayout(rt)) continue;
        out.push_back(rt);
    }
    return out;
}

Vec2 LayoutGroup::rectSize() const {
    return rectTransform()->size();
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The vertical share counts from the top, matching padding.top and the Top edge used for
    // placing.
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    Vec2 size = rectSize();
    float available = axis == 0 ? size.x : size.y;
    // With a width of 100, padding of 10 on each side and content of 40, the surplus is 40;
    // centred content starts at 10 + 40 * 0.5 = 30. Content that is too large makes the surplus
    // negative, so centred content starts before the padding.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
    Vec2 sd = child->sizeDelta();
    // The child's own size comes from its sizeDelta, not its measured rectangle.
    SetChildAlongAxis(child, axis, pos, axis == 0 ? sd.x : sd.y);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
    child->SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) const {
    // The totals are mutable because the size getters that lead here are const.
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

void LayoutGroup::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("padding", padding);
    v.Field("childAlignment", childAlignment);
}

}  // namespace engine
