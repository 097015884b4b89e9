// PreferenceSwitch: the stored value and what the row shows of it.
#include "cosmetics/preference_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/platform/preferences.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"

// Treats the stored preference as the single source of truth: the component keeps no on/off flag
// of its own, and Show reads the store again each time it paints the row. Toggle writes, saves and
// then repaints, in that order, so the row reflects the value just written.
ENGINE_REGISTER_COMPONENT(PreferenceSwitch);

bool PreferenceSwitch::IsOn() const {
    // Just the value 1 counts as on, so a stored 2 reads as off and the next Toggle writes 1. An
    // empty key reads as off whatever defaultValue says.
    return !key.empty() && engine::Preferences::GetInt(key, defaultValue) == 1;
}

void PreferenceSwitch::Toggle() {
    if (key.empty()) {
        engine::Log::Warning("PreferenceSwitch on '" + gameObject()->name + "' has no preference key");
        return;
    }
    engine::Preferences::SetInt(key, IsOn() ? 0 : 1);
    engine::Preferences::Save();
    Show();
}

void PreferenceSwitch::Start() { Show(); }
// Repainting at each enable picks up a value changed elsewhere while the row was hidden.
void PreferenceSwitch::OnEnable() { Show(); }

void PreferenceSwitch::Show() {
    const bool on = IsOn();
    if (engine::Image* image = icon.get()) image->color = on ? engine::Color::white() : offColor;
    if (engine::GameObject* mark = onMark.get()) mark->SetActive(on);
    if (engine::GameObject* mark = offMark.get()) mark->SetActive(!on);
}

void PreferenceSwitch::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("key", key);
    v.Field("defaultValue", defaultValue);
    v.Field("icon", icon);
    v.Field("onMark", onMark);
    v.Field("offMark", offMark);
    v.Field("offColor", offColor);
}

void PreferenceSwitch::RegisterMessages(engine::MessageTable& table) {
    table.Add("Toggle", &PreferenceSwitch::Toggle, engine::MessageVisibility::Public);
}
