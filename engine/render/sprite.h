// Sprite: a part of a texture with a pivot and a scale in pixels per world unit.
#pragma once

#include "engine/platform/screen.h"
#include "engine/render/texture.h"

namespace engine {

// Nine-slice borders in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    Texture texture;
    // The part of the texture, in texture pixels, origin at the texture's bottom-left corner
    // (as engines put it; the image rows themselves are stored from the top).
    Rect rect;
    // Normalised pivot: (0, 0) bottom-left, (0.5, 0.5) centre.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SpriteBorder border;
    // The content path the sprite came from ("art/pin.svg"), empty when built in code.
    std::string path;

    bool valid() const { return texture.valid(); }
    // True when `path` is SVG art, which can be rasterised again at any size.
    bool isVector() const;
    // The texture to draw when the sprite covers `pixels` on screen (its longer side): SVG art is
    // rasterised near that size (cached by Assets), other sprites give `texture`. The sprite's
    // rect, pivot and world size stay the same; uvRect() still applies.
    Texture TextureForPixels(float pixels) const;
    // The texture to draw when the sprite is stretched over `width` × `height` screen pixels:
    // SVG art of another shape than that is rasterised stretched to it (each side rounded up as
    // TextureForPixels rounds), so it is drawn near one texel a pixel; otherwise as
    // TextureForPixels of the longer side.
    Texture TextureForSize(float width, float height) const;
    // Size in world units (rect ÷ pixelsPerUnit).
    Vec2 worldSize() const;
    // UV rectangle of `rect` in 0..1, origin bottom-left of the texture.
    Rect uvRect() const;
    // The same, mirrored horizontally and/or vertically (the sprite drawn flipped).
    Rect uvRect(bool flipX, bool flipY) const;

    // A sprite of the whole texture.
    static Sprite Create(const Texture& texture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    static Sprite Create(const Texture& texture, Rect rect, Vec2 pivot, float pixelsPerUnit = 100,
                         SpriteBorder border = {});
};

}  // namespace engine
