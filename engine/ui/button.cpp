// Button: the click.
#include "engine/ui/button.h"

#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Sends pointer clicks, direct calls and the Press message through Press, which drops them when
// the button cannot be used and otherwise runs the shared hook before onClick.
ENGINE_REGISTER_COMPONENT(Button);

namespace {
std::function<void(Button&)>& ClickHook() {
    static std::function<void(Button&)> hook;
    return hook;
}
}  // namespace

void Button::SetClickHook(std::function<void(Button&)> hook) { ClickHook() = std::move(hook); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Calling an empty std::function throws, so the hook is tested first.
    if (ClickHook()) ClickHook()(*this);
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
