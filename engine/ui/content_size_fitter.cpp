// ContentSizeFitter: one axis at a time.
#include "engine/ui/content_size_fitter.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Resizes the object's own rectangle along one axis per call, to the minimum or preferred size
// that LayoutUtility reports for that same rectangle.
ENGINE_REGISTER_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::SetLayout(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // An unconstrained axis is neither measured nor written, so it keeps the size it got
    // elsewhere.
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = rectTransform();
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                          : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("horizontalFit", horizontalFit);
    v.Field("verticalFit", verticalFit);
}

}  // namespace engine
