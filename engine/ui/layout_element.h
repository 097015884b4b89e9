// LayoutElement: sizes an author sets by hand for layout groups (−1 = not set), or takes the
// object out of layout altogether.
#pragma once

#include "engine/ui/i_layout_element.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

// Stores hand-set sizes and returns them through the layout interfaces. LayoutUtility reads the
// getters, skips negative sizes and lets the highest priority win. The setters only store the
// value, without clamping it or starting a layout, so a change takes effect when layout next runs.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
    ENGINE_COMPONENT(LayoutElement)
  public:
    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }
    bool ignoreLayout() const override { return ignoreLayout_; }

    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }
    void SetMinWidth(float v) { minWidth_ = v; }
    void SetMinHeight(float v) { minHeight_ = v; }
    void SetPreferredWidth(float v) { preferredWidth_ = v; }
    void SetPreferredHeight(float v) { preferredHeight_ = v; }
    void SetFlexibleWidth(float v) { flexibleWidth_ = v; }
    void SetFlexibleHeight(float v) { flexibleHeight_ = v; }
    void SetLayoutPriority(int v) { layoutPriority_ = v; }

    void VisitFields(FieldVisitor& visitor) override;

  private:
    bool ignoreLayout_ = false;
    // Zero is a real answer, while a negative value leaves the size to the object's other layout
    // elements.
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    // Among elements of equal priority the larger size wins, so making another element's size
    // smaller needs a higher priority than that element has.
    int layoutPriority_ = 1;
};

}  // namespace engine
