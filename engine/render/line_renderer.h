// LineRenderer: a polyline drawn as a textured strip, with widths and colours interpolated from
// start to end, mitred joins and round caps. The material's texture tiles along the length (Tile:
// one repeat per world unit × mainTextureScale.x) or stretches once (Stretch), shifted by
// mainTextureOffset, so moving the offset scrolls a rope's texture.
#pragma once

#include <vector>

#include "engine/render/line_strip.h"
#include "engine/render/renderer.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile };
NLOHMANN_JSON_SERIALIZE_ENUM(LineTextureMode, {{LineTextureMode::Stretch, "Stretch"}, {LineTextureMode::Tile, "Tile"}})

class LineRenderer : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
public:
    // Positions are world points when true, else local to the object's transform.
    bool useWorldSpace = true;
    float startWidth = 1, endWidth = 1, widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Stretch;
    int numCapVertices = 6;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point (zero when empty) or drops points from the end.
    void SetPositionCount(int count);
    // Out-of-range indices log an error and change nothing (reads give zero).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& positions);
    void SetPositions(const Vec3* positions, int count);
    // Copies up to out.size() points; returns how many were copied.
    int GetPositions(std::vector<Vec3>& out) const;
    const std::vector<Vec3>& positions() const { return positions_; }

    // Width at a fraction 0..1 of the length.
    float WidthAt(float t) const;
    // The line's triangles in `view`'s pixels (what Draw submits).
    void BuildGeometry(const RenderView& view, std::vector<Vertex>& vertices, std::vector<int>& indices) const;

    bool isVisible() const override { return Renderer::isVisible() && positions_.size() >= 2; }
    void Draw(const RenderView& view) override;
    void VisitFields(FieldVisitor& v) override;
    // The material's texture, re-rasterised (SVG art) so its height is the line's width on screen.
    Texture TextureForWidth(const RenderView& view) const;

private:
    std::vector<Vec3> positions_;
    mutable std::vector<LinePoint> scratch_;
};

}  // namespace engine
