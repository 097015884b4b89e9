// Toast: shown, faded in and out, then hidden after its time.
#include "flow/toast.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/canvas_group.h"

// One timestamp drives the whole display: Show records it and activates the object, and Update
// then either deactivates the object or derives the alpha afresh from the elapsed time.
void Toast::Show(const std::string& text) {
    message = text;
    if (engine::Text* t = label.get()) t->text = text;
    shownAt_ = engine::Time::time;
    gameObject()->SetActive(true);
    // Set at once, so the alpha left by an earlier message does not linger until the next Update.
    ApplyAlpha();
}

float Toast::AlphaAt(float elapsed) const {
    if (elapsed < 0 || elapsed >= duration) return 0;
    // Capped at half so the fades cannot overlap: duration 0.3 with fade 0.25 gives 0.15, still
    // reaching 1 midway.
    const float edge = std::min(fade, duration / 2);
    if (edge <= 0) return 1;
    // With the defaults, 1.9 seconds in leaves 0.1 of the 0.25 fade, so 0.4.
    return std::clamp(std::min(elapsed, duration - elapsed) / edge, 0.0f, 1.0f);
}

void Toast::ApplyAlpha() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = AlphaAt(engine::Time::time - shownAt_);
}

void Toast::Update() {
    if (engine::Time::time - shownAt_ >= duration) {
        gameObject()->SetActive(false);
        return;
    }
    ApplyAlpha();
}

void Toast::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("label", label);
    v.Field("duration", duration);
    v.Field("fade", fade);
    v.Field("message", message);
}

ENGINE_REGISTER_COMPONENT(Toast);
