// RectMask2D: its clip rectangle.
#include "engine/ui/rect_mask_2d.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Gives the world-space bounding box of its own rectangle as the clip area and adds no fields to
// the base class's.
ENGINE_REGISTER_COMPONENT(RectMask2D);

Rect RectMask2D::clipScreenRect() const {
    return rectTransform()->worldRect();
}

void RectMask2D::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
}

}  // namespace engine
