// RasterFit: an upright image with vector art is drawn from a raster a size step at or above its
// rectangle (see Assets::LoadTexture), so every pixel of it is resampled by a percent or two
// whenever it is drawn. Sized to the raster's own pixels it is drawn 1:1, each row a straight
// copy of the raster's; the level's large art (the board's glow, the revealed picture) is.
#pragma once

namespace engine {
class Image;
}

class RasterFit {
public:
    // Sizes `image`'s rectangle to its raster's pixels. Only an image anchored at a point (its
    // size its own) with re-rasterised vector art; false, changing nothing, for any other.
    static bool Apply(engine::Image& image);
};
