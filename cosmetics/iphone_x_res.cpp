// iPhoneXRes: the one-time nudge.
#include "cosmetics/iphone_x_res.h"

#include "engine/platform/application.h"
#include "engine/platform/screen.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

// Lowers the assigned rectangle once, at start, by taking nudgeDownBy off its anchored y, and does
// so only on an iPhone with a narrow enough screen. A 1125 by 2436 screen gives 0.46 and is
// nudged; 750 by 1334 gives 0.56 and is not.
void iPhoneXRes::Start() {
    if (engine::Application::platform != engine::RuntimePlatform::IPhonePlayer) return;
    // Keeps the division below away from a zero height.
    if (engine::Screen::height <= 0) return;
    const float ratio =
        static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
    if (ratio > kTallScreenRatio) return;
    if (engine::RectTransform* r = rect.get()) {
        engine::Vec2 p = r->anchoredPosition();
        r->SetAnchoredPosition({p.x, p.y - nudgeDownBy});
    }
}

void iPhoneXRes::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rect", rect);
    v.Field("nudgeDownBy", nudgeDownBy);
}

ENGINE_REGISTER_COMPONENT(iPhoneXRes);
