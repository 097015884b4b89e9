// LengthIndicator: the arc geometry.
#include "rope/length_indicator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

// Builds the arc anew on each draw as one triangle strip of outer and inner point pairs, placed by
// the object's transform and then turned into pixels.
void LengthIndicator::Draw(const engine::RenderView& view) {
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    // The step count follows the fill, so segments keep about the same angle: 48 segments at fill
    // 0.5 give 24 steps. The minimum of 1 keeps the divisions by steps valid at fill 0.
    int steps = std::max(1, static_cast<int>(std::ceil(std::max(segments, 8) * fill)));
    engine::Transform* t = transform();
    engine::Color tint = color * MaterialTint();
    engine::Color32 c(tint);
    std::vector<engine::Vertex> strip;
    strip.reserve(static_cast<size_t>(steps + 1) * 2);
    float inner = radius - width * 0.5f, outer = radius + width * 0.5f;
    // One pair more than there are steps; at fill 1 the last pair lands on the first and closes
    // the ring.
    for (int k = 0; k <= steps; ++k) {
        // From 12 o'clock, clockwise.
        float a = engine::kPi * 0.5f - 2 * engine::kPi * fill * static_cast<float>(k) / static_cast<float>(steps);
        engine::Vec2 dir{std::cos(a), std::sin(a)};
        float u = static_cast<float>(k) / static_cast<float>(steps);
        strip.push_back({view.WorldToPixel(t->TransformPoint(engine::Vec3(dir * outer))), c, {u, 1}});
        strip.push_back({view.WorldToPixel(t->TransformPoint(engine::Vec3(dir * inner))), c, {u, 0}});
    }
    engine::RenderDevice& d = *view.device;
    d.SetAddColor(MaterialEmission());
    d.DrawTriangleStrip(MaterialTexture(), strip.data(), static_cast<int>(strip.size()));
    // Cleared so that this material's emission is not added to later draws.
    d.SetAddColor(engine::Color::clear());
}

void LengthIndicator::VisitFields(engine::FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("fillAmount", fillAmount);
    v.Field("color", color);
    v.Field("radius", radius);
    v.Field("width", width);
    v.Field("segments", segments);
}

ENGINE_REGISTER_COMPONENT(LengthIndicator);
