// LengthIndicator: the ring around a rope's anchor that shows how much of the length budget is
// left, drawn as a filled arc from the top, clockwise (fill 1 = the whole budget left).
#pragma once

#include "engine/render/renderer.h"

class LengthIndicator : public engine::Renderer {
    ENGINE_COMPONENT(LengthIndicator)
public:
    float fillAmount = 1;  // 0..1
    engine::Color color = engine::Color::white();
    float radius = 0.5f;   // centre line of the ring, world units before the object's scale
    float width = 0.08f;
    int segments = 48;     // for the full circle

    bool isVisible() const override { return Renderer::isVisible() && fillAmount > 0 && width > 0; }
    void Draw(const engine::RenderView& view) override;
    void VisitFields(engine::FieldVisitor& v) override;
};
