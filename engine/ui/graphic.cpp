// Graphic: hit testing and the tint fade.
#include "engine/ui/graphic.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace engine {

bool Graphic::ContainsScreenPoint(Vec2 p) const {
    // The layout pass keeps the Transforms in sync; hit tests run often and do not re-sync.
    RectTransform* rt = rectTransform();
    Vec3 local = transform()->InverseTransformPoint(Vec3{p.x, p.y, transform()->position().z});
    return RectContainsInclusive(rt->syncedRect(), {local.x, local.y});
}

void Graphic::CrossFadeColor(Color target, float duration) {
    if (target == tintTo_ && duration > 0) return;
    tintFrom_ = currentTint();
    tintTo_ = target;
    fadeStart_ = Time::unscaledTime;
    fadeDuration_ = duration;
}

Color Graphic::currentTint() const {
    if (fadeDuration_ <= 0) return tintTo_;
    float t = (Time::unscaledTime - fadeStart_) / fadeDuration_;
    if (t >= 1) return tintTo_;
    return Color::Lerp(tintFrom_, tintTo_, t);
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * currentTint();
    c.a *= groupAlpha * visibleAlpha_;
    return c;
}

void Graphic::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
