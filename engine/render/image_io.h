// Image files in and out of the render layer (SDL2_image behind it): PNG writing, and decoding
// PNG/SVG bytes into textures. Internal to engine/render.
#pragma once

#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

// Writes straight RGBA rows (from the top) as a PNG file.
bool SavePngFile(const std::string& path, int width, int height, const std::vector<Color32>& pixels, std::string& error);
// Decodes a raster image file's bytes (SVG goes through DecodeSvgOnUse). Invalid texture and a
// reason on failure.
Texture DecodeImage(const std::string& bytes, const std::string& name, std::string& error);
// SVG art sized now and rasterised when its pixels are first needed (most skins and icons
// loaded with a catalog are never drawn). Fails at once only when the document has no size.
Texture DecodeSvgOnUse(const std::string& bytes, const std::string& name, int svgPixels, std::string& error);
// The same art stretched to exactly `width` × `height` pixels whatever the document's shape (a
// backdrop filling a screen of another shape), so it is drawn one texel a pixel.
Texture DecodeSvgStretchedOnUse(const std::string& bytes, const std::string& name, int width, int height,
                                std::string& error);
// The most threads one SVG raster is split over (bands of rows side by side); 0, the default,
// takes the machine's cores (up to 8). The pixels are the same to within one level per channel.
void SetSvgRasterThreads(int threads);
// The document size of SVG bytes, or the pixel size of an image; false when unreadable.
bool ImageSize(const std::string& bytes, bool svg, int& width, int& height);

}  // namespace engine
