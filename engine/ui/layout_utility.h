// LayoutUtility: the min, preferred and flexible sizes of a UI object, from the ILayoutElement
// components on it (the highest layoutPriority with an opinion wins for each value).
#pragma once

namespace engine {

class RectTransform;

class LayoutUtility {
  public:
    // axis 0 = horizontal, 1 = vertical. 0 when no component has an opinion.
    static float GetMinSize(const RectTransform* rt, int axis);
    // At least the min size.
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    // Whether a component of the object takes it out of its parent's layout group.
    static bool IgnoresLayout(const RectTransform* rt);
};

}  // namespace engine
