// Toast: shown, then hidden after its time.
#include "flow/toast.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

void Toast::Show(const std::string& text) {
    message = text;
    if (engine::Text* t = label.get()) t->text = text;
    hideAt_ = engine::Time::time + duration;
    gameObject()->SetActive(true);
}

void Toast::Update() {
    if (engine::Time::time >= hideAt_) gameObject()->SetActive(false);
}

void Toast::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("label", label);
    v.Field("duration", duration);
    v.Field("message", message);
}

ENGINE_REGISTER_COMPONENT(Toast);
