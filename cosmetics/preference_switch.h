// PreferenceSwitch: one on/off row of the settings screen, bound to an int preference (1 on, any
// other value off). Tapping flips and saves it; the row's icon dims and an "off" mark shows
// while it is off.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class GameObject;
class Image;
class MessageTable;
}  // namespace engine

class PreferenceSwitch : public engine::Behaviour {
    ENGINE_COMPONENT(PreferenceSwitch)
public:
    std::string key;        // the preference, e.g. "Sound"
    int defaultValue = 0;   // read when the key was never written
    engine::ObjectPtr<engine::Image> icon;        // white while on, offColor while off
    engine::ObjectPtr<engine::GameObject> onMark;   // shown while on (may be null)
    engine::ObjectPtr<engine::GameObject> offMark;  // shown while off (may be null)
    engine::Color offColor{0.72f, 0.74f, 0.78f, 1};

    bool IsOn() const;
    // Flips the preference, saves the store at once and shows the new state.
    void Toggle();
    void Start() override;
    void OnEnable() override;

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

private:
    void Show();
};
