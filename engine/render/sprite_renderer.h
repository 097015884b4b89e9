// SpriteRenderer: draws a sprite at its object's transform (position, z rotation, scale), tinted
// by `color` and the material. SVG sprites are rasterised at the size they cover on screen.
#pragma once

#include "engine/render/renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };
NLOHMANN_JSON_SERIALIZE_ENUM(SpriteDrawMode, {{SpriteDrawMode::Simple, "Simple"}, {SpriteDrawMode::Sliced, "Sliced"}})

class SpriteRenderer : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    Sprite sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // World size; (0, 0) = the sprite's own size (rect ÷ pixelsPerUnit). Sliced uses it as the
    // size of the nine-slice.
    Vec2 size{0, 0};
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;

    // The path form used by content: loads the sprite (placeholder when missing).
    void SetSpritePath(const std::string& path);
    // The drawn size in world units before the transform's scale.
    Vec2 drawSize() const;

    bool isVisible() const override { return Renderer::isVisible() && sprite.valid(); }
    void Draw(const RenderView& view) override;
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
