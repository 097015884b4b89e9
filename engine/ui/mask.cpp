// Mask: its clip rectangle.
#include "engine/ui/mask.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Clips to the world-space bounding box of the object's own rectangle, worked out afresh at each
// call, so a rotated mask clips to its upright box.
ENGINE_REGISTER_COMPONENT(Mask);

Rect Mask::clipScreenRect() const {
    return rectTransform()->worldRect();
}

void Mask::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("showMaskGraphic", showMaskGraphic);
}

}  // namespace engine
