// LayoutElement: its fields.
#include "engine/ui/layout_element.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Registers the component and passes its stored settings to a field visitor, after the base
// class's own fields, under the member names without their trailing underscore, so a new setting
// must be added here too.
ENGINE_REGISTER_COMPONENT(LayoutElement);

void LayoutElement::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("ignoreLayout", ignoreLayout_);
    v.Field("minWidth", minWidth_);
    v.Field("minHeight", minHeight_);
    v.Field("preferredWidth", preferredWidth_);
    v.Field("preferredHeight", preferredHeight_);
    v.Field("flexibleWidth", flexibleWidth_);
    v.Field("flexibleHeight", flexibleHeight_);
    v.Field("layoutPriority", layoutPriority_);
}

}  // namespace engine
