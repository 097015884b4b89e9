// DebugToggleLevels: the switch, its click handler and its label.
#include "flow/debug_toggle_levels.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// A click flips one static flag and rewrites the label from it. The flag is shared by every
// instance, and GridManager::Show reads it to decide whether a cell is playable. OnEnable redraws
// the label because the flag can change while this object is disabled.
std::string DebugToggleLevels::Label() {
    return std::string("解锁级 ") + (showAllLevels ? "开" : "关");
}

void DebugToggleLevels::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener(this, &DebugToggleLevels::Toggle);
    } else {
        // Without a Button the label still follows the switch, but no click reaches Toggle from
        // here.
        engine::Log::Warning("DebugToggleLevels on '" + gameObject()->path() +
                             "' has no Button to listen to");
    }
}

void DebugToggleLevels::OnEnable() {
    RefreshLabel();
}

void DebugToggleLevels::Toggle() {
    showAllLevels = !showAllLevels;
    RefreshLabel();
}

void DebugToggleLevels::RefreshLabel() {
    if (engine::Text* label = GetComponentInChildren<engine::Text>(true)) label->text = Label();
}

void DebugToggleLevels::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // Shown in dumps; never loaded, so no scene file can switch it on.
    if (v.dumping()) v.Field("showAllLevels", showAllLevels);
}

ENGINE_REGISTER_COMPONENT(DebugToggleLevels);
