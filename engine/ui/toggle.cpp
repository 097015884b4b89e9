// Toggle: flipping the state and showing the check mark.
#include "engine/ui/toggle.h"

#include "engine/core/message_table.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Clicks and the SetIsOn message both end in SetIsOn, which stores the state, redraws the check
// mark and then raises the event. The silent setter, enabling and loading only bring the mark in
// line with the stored state.
ENGINE_REGISTER_COMPONENT(Toggle);

void Toggle::SetIsOn(bool on) {
    // Setting the current value again raises nothing, so a listener that writes the same value
    // back cannot loop.
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetVisibleAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::SetIsOnMessage(const std::string& value) {
    // Any other text, "True" included, turns the toggle off.
    SetIsOn(value == "true" || value == "1");
}

void Toggle::RegisterMessages(MessageTable& t) {
    t.Add("SetIsOn", &Toggle::SetIsOnMessage, MessageVisibility::Public);
}

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("isOn", isOn_);
    v.Field("graphic", graphic);
    v.Field("onValueChanged", onValueChanged);
    if (v.loading()) ShowGraphic();
}

}  // namespace engine
