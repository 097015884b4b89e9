// MeshRenderer: a flat shape in the object's plane — a quad, a rounded rectangle (board blocks)
// or a disc — coloured and textured by its material. The transform's full rotation and scale
// apply; the result is seen straight down the z axis.
#pragma once

#include "engine/render/renderer.h"

namespace engine {

enum class MeshShape { Quad, RoundedRect, Circle };
NLOHMANN_JSON_SERIALIZE_ENUM(MeshShape, {{MeshShape::Quad, "Quad"}, {MeshShape::RoundedRect, "RoundedRect"}, {MeshShape::Circle, "Circle"}})

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshShape shape = MeshShape::Quad;
    Vec2 size{1, 1};          // world units, before the transform's scale
    float cornerRadius = 0;   // world units (RoundedRect)
    int cornerSegments = 6;
    Color color = Color::white();  // multiplies the material colour

    void Draw(const RenderView& view) override;
    void VisitFields(FieldVisitor& v) override;
    // The outline of the shape in local units, counter-clockwise.
    void BuildOutline(std::vector<Vec2>& out) const;
};

}  // namespace engine
