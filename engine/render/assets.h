// Assets: textures, sprites and fonts from content, cached. SVG art is rasterised at the pixel
// size asked for; PNG loads as is. A missing or broken file logs an error naming it and gives a
// magenta/black checker placeholder — never a crash.
#pragma once

#include <functional>
#include <string>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

class Assets {
public:
    // `pixelSize` is the longer side wanted, in pixels, for SVG (0 = the document's own size);
    // sizes are rounded up to a step so a slowly changing screen does not re-rasterise every frame.
    // PNG ignores it. Cached by (path, rounded size): what is drawn stays, and so does what was
    // asked for or rasterised in this frame or the one before; of the rest, the art of the
    // screen last left (the one the player goes back to) and a few MiB of older small art.
    static Texture LoadTexture(const std::string& path, int pixelSize = 0);
    // SVG art rasterised at exactly `width` × `height` pixels, stretched when the document has
    // another shape (a backdrop filling a screen of another shape), so it is drawn one texel a
    // pixel; cached as LoadTexture is, and the same texture as LoadTexture's when that size is
    // the one LoadTexture gives for its longer side. Other files as LoadTexture.
    static Texture LoadStretchedTexture(const std::string& path, int width, int height);
    // A sprite of the whole texture; for SVG, `pixelsPerUnit` is set so the sprite's world size
    // is the document size / 100 whatever the raster size (so re-rasterising does not change layout).
    static Sprite LoadSprite(const std::string& path, int pixelSize = 0, Vec2 pivot = {0.5f, 0.5f});
    // The rounded size LoadTexture would rasterise `pixelSize` at.
    static int RoundRasterSize(int pixelSize);
    // Native size of an SVG or PNG (pixels; SVG: the document size); false when it cannot be read.
    static bool NativeSize(const std::string& path, int& width, int& height);
    // Rasters only the cache still holds are dropped past a small margin, least recently used
    // first (also done as art is loaded); a level calls it when its scene has gone.
    static void ReleaseUnused();
    // Drops every cached texture (handles already given out stay valid).
    static void ClearCache();
    static int cachedCount();

private:
    // The cached texture of (path, size, height), made by `decode` from the file's bytes when
    // it is not cached; a placeholder (logged once) when that fails.
    static Texture Load(const std::string& path, int size, int height,
                        const std::function<Texture(const std::string&, std::string&)>& decode);
};

}  // namespace engine
