// Toast: a short message that shows over the screen for a moment and goes away by itself: it
// fades in, stays, and fades out (through the CanvasGroup on its object, when it has one).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "engine/ui/text.h"

class Toast : public engine::Behaviour {
    ENGINE_COMPONENT(Toast)
public:
    engine::ObjectPtr<engine::Text> label;
    float duration = 2.0f;  // seconds on screen, the fades included
    float fade = 0.25f;     // seconds of the fade in and of the fade out
    std::string message;    // the last message shown

    // Shows the message (activating this object) and hides it `duration` seconds later; a new
    // message while one shows replaces it and starts the time again.
    void Show(const std::string& text);
    // How opaque the toast is `elapsed` seconds after it was shown (0 before and after).
    float AlphaAt(float elapsed) const;

    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void ApplyAlpha();
    float shownAt_ = 0;
};
