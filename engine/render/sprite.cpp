// Sprite geometry (world size, UVs) and the choice of raster for SVG art.
#include "engine/render/sprite.h"

#include <cmath>

#include "engine/render/assets.h"

namespace engine {

// Converts a sprite's pixel rectangle to world units and UVs, and picks the texture to draw for a
// given size on screen. Both Create overloads end in the one that takes a rectangle, which copies
// the texture's name into path. That path decides whether the sprite counts as SVG art, and it is
// what TextureForPixels loads again.
Vec2 Sprite::worldSize() const {
    // A zero or negative scale counts as 100, so a rect 200 pixels wide is then 2 units wide.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return {rect.width / ppu, rect.height / ppu};
}

Rect Sprite::uvRect() const {
    int w = texture.width(), h = texture.height();
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

Rect Sprite::uvRect(bool flipX, bool flipY) const {
    Rect uv = uvRect();
    // A flip starts at the far edge and runs backwards: x 0.25 with width 0.5 becomes x 0.75 with
    // width -0.5.
    if (flipX) {
        uv.x += uv.width;
        uv.width = -uv.width;
    }
    if (flipY) {
        uv.y += uv.height;
        uv.height = -uv.height;
    }
    return uv;
}

bool Sprite::isVector() const {
    return path.size() > 4 && (path.compare(path.size() - 4, 4, ".svg") == 0 || path.compare(path.size() - 4, 4, ".SVG") == 0);
}

Texture Sprite::TextureForPixels(float pixels) const {
    if (!isVector() || texture.isPlaceholder()) return texture;
    // Only whole-texture sprites can swap raster: a sub-rectangle is tied to its texture's pixels.
    if (rect.x != 0 || rect.y != 0 || rect.width != texture.width() || rect.height != texture.height()) return texture;
    float worldLonger = std::max(rect.width, rect.height);
    if (worldLonger <= 0) return texture;
    // A size a rounding error above a whole pixel (100.00003 for a sprite 100 pixels wide, as
    // it moves) asks for that pixel, not the next raster step up.
    int want = static_cast<int>(std::ceil(std::max(1.0f, pixels) * (1.0f - 1e-5f)));
    Texture t = Assets::LoadTexture(path, want);
    return t.valid() ? t : texture;
}

Texture Sprite::TextureForSize(float width, float height) const {
    width = std::max(1.0f, width);
    height = std::max(1.0f, height);
    if (!isVector() || texture.isPlaceholder() || rect.width <= 0 || rect.height <= 0)
        return TextureForPixels(std::max(width, height));
    if (rect.x != 0 || rect.y != 0 || rect.width != texture.width() || rect.height != texture.height()) return texture;
    // Within 2% of the art's own shape a raster of the longer side is drawn one texel a pixel.
    const float stretch = (width / height) / (rect.width / rect.height);
    if (stretch > 1.0f / 1.02f && stretch < 1.02f) return TextureForPixels(std::max(width, height));
    auto side = [](float pixels) {
        return Assets::RoundRasterSize(static_cast<int>(std::ceil(pixels * (1.0f - 1e-5f))));
    };
    Texture t = Assets::LoadStretchedTexture(path, side(width), side(height));
    return t.valid() ? t : texture;
}

Sprite Sprite::Create(const Texture& texture, Vec2 pivot, float pixelsPerUnit) {
    return Create(texture, Rect{0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())}, pivot,
                  pixelsPerUnit);
}

Sprite Sprite::Create(const Texture& texture, Rect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border) {
    Sprite s;
    s.texture = texture;
    s.rect = rect;
    s.pivot = pivot;
    s.pixelsPerUnit = pixelsPerUnit;
    s.border = border;
    s.path = texture.name();
    return s;
}

}  // namespace engine
