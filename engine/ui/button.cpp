// Button: the click.
#include "engine/ui/button.h"

#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button);

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::RegisterMessages(MessageTable& t) {
    t.Add("Press", &Button::Press, MessageVisibility::Public);
}

void Button::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("onClick", onClick);
}

}  // namespace engine
