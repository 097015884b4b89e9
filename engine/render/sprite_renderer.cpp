// SpriteRenderer: a sprite placed by its transform; axis-aligned ones take the fast rectangle path.
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/assets.h"
#include "engine/scene/component_registry.h"

namespace engine {

// Draws a sprite by turning its pivot-relative rectangle into four screen corners, leaving early
// when their bounds miss the view. It then picks a raster for the covered size and draws a plain
// rectangle, a nine-slice or, when rotated, a free quad. The emission colour is device state, set
// before the draw call and cleared after it.
ENGINE_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::SetSpritePath(const std::string& path) { sprite = Assets::LoadSprite(path); }

Vec2 SpriteRenderer::drawSize() const {
    // Both sides must be positive to override: a size of (3, 0) still gives the sprite's own size.
    if (size.x > 0 && size.y > 0) return size;
    return sprite.worldSize();
}

void SpriteRenderer::Draw(const RenderView& view) {
    Vec2 s = drawSize();
    if (s.x <= 0 || s.y <= 0) return;
    Transform* t = transform();
    // Places the pivot on the transform's origin: pivot 0.5 with width 2 spans -1 to 1.
    float x0 = -sprite.pivot.x * s.x, x1 = x0 + s.x;
    float y0 = -sprite.pivot.y * s.y, y1 = y0 + s.y;
    // Corner order matters below: 0 to 1 is the local width edge and 0 to 3 the local height edge,
    // whatever the rotation.
    Vec2 c[4] = {view.WorldToPixel(t->TransformPoint({x0, y0, 0})), view.WorldToPixel(t->TransformPoint({x1, y0, 0})),
                 view.WorldToPixel(t->TransformPoint({x1, y1, 0})), view.WorldToPixel(t->TransformPoint({x0, y1, 0}))};
    float pw = Vec2::Distance(c[0], c[1]), ph = Vec2::Distance(c[0], c[3]);
    Rect screen{0, 0, view.width, view.height};
    float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // Tested before a raster is requested, so an SVG sprite outside the view does not ask for one.
    if (maxX < screen.x || maxY < screen.y || minX > screen.width || minY > screen.height) return;

    Sprite drawn = sprite;
    drawn.texture = sprite.TextureForPixels(std::max(pw, ph));
    if (!(drawn.texture == sprite.texture)) {
        // Re-rasterised SVG: the whole new texture, same borders in proportion.
        float kx = drawn.texture.width() / std::max(1.0f, sprite.rect.width);
        float ky = drawn.texture.height() / std::max(1.0f, sprite.rect.height);
        drawn.rect = {0, 0, static_cast<float>(drawn.texture.width()), static_cast<float>(drawn.texture.height())};
        drawn.border = {sprite.border.left * kx, sprite.border.bottom * ky, sprite.border.right * kx, sprite.border.top * ky};
    }
    Color tint = color * MaterialTint();
    RenderDevice& d = *view.device;
    d.SetAddColor(MaterialEmission());

    const float eps = 0.01f;
    // A quarter turn also has upright sides, but its width edge runs vertically, so it fails this
    // test and takes the quad path.
    bool axisAligned = std::abs(c[0].y - c[1].y) < eps && std::abs(c[0].x - c[3].x) < eps;
    if (axisAligned) {
        // Mirrored by a negative scale or flips: swap the UVs, keep a positive rectangle.
        bool fx = flipX != (c[1].x < c[0].x), fy = flipY != (c[3].y < c[0].y);
        Rect dst{minX, minY, maxX - minX, maxY - minY};
        if (drawMode == SpriteDrawMode::Sliced && drawn.border.any()) {
            // Borders keep their world size (sprite pixels ÷ pixelsPerUnit) under the transform's
            // scale, whatever the drawn size and whichever raster is used.
            float transformScale = pw / (s.x * view.pixelsPerUnit);
            // Raster texels per original sprite pixel: a 100-pixel rect redrawn 300 wide gives 3.
            float k = drawn.rect.width / std::max(1.0f, sprite.rect.width);
            // Screen pixels per border texel. With a view of 50 pixels per unit, transform scale
            // 2, a sprite at 100 per unit and k = 3, this is 100 / 300; a 10-pixel border, now 30
            // texels, covers 10 screen pixels.
            float borderScale = view.pixelsPerUnit * transformScale / (std::max(1e-3f, sprite.pixelsPerUnit) * k);
            d.DrawNineSlice(drawn, dst, tint, borderScale);
        } else {
            d.DrawSprite(drawn, dst, tint, fx, fy);
        }
    } else {
        Rect uv = drawn.uvRect(flipX, flipY);
        d.DrawQuad(drawn.texture, c, uv, tint);
    }
    d.SetAddColor(Color::clear());
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    // These names are the JSON keys; a key missing from the content leaves the member's default in
    // place.
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("size", size);
    v.Field("drawMode", drawMode);
}

}  // namespace engine
