// LoadingCircle: the spinner's turn.
#include "services/loading_circle.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace Corvane {

// Start looks up the RectTransform once and Update turns it each frame in proportion to the
// frame's duration, so the speed does not depend on the frame rate.
void LoadingCircle::Start() {
    rectComponent = GetComponent<engine::RectTransform>();
}

void LoadingCircle::Update() {
    // At 200 degrees per second, a 0.02 s frame turns it 4 degrees.
    if (engine::RectTransform* r = rectComponent.get())
        r->transform()->Rotate({0, 0, rotateSpeed * engine::Time::deltaTime});
}

void LoadingCircle::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rotateSpeed", rotateSpeed);
}

ENGINE_REGISTER_COMPONENT(LoadingCircle);

}  // namespace Corvane
