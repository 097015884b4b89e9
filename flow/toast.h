// Toast: a short message that shows over the screen for a moment and goes away by itself.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/text.h"

class Toast : public engine::Behaviour {
    ENGINE_COMPONENT(Toast)
public:
    engine::ObjectPtr<engine::Text> label;
    float duration = 2.0f;  // seconds on screen
    std::string message;    // the last message shown

    // Shows the message (activating this object) and hides it `duration` seconds later.
    void Show(const std::string& text);

    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    float hideAt_ = 0;
};
