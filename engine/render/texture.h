// Texture: a ref-counted handle to an image in memory (RGBA pixels), drawable by any RenderDevice.
// Copies share the image; the image is freed when the last handle goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class TextureData;  // the image and its per-device copies; defined by the SDL layer

enum class FilterMode { Point, Bilinear };

class Texture {
public:
    Texture() = default;
    // An image from straight (not premultiplied) RGBA8 pixels, row by row from the top.
    static Texture FromPixels(int width, int height, const Color32* pixels, const std::string& name = "");
    // One colour, width × height.
    static Texture Solid(int width, int height, Color32 color, const std::string& name = "");
    // The visible stand-in for a missing or broken asset: a magenta/black checker.
    static Texture Placeholder(const std::string& name, int size = 64);

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    int width() const;
    int height() const;
    const std::string& name() const;
    // True for the stand-in of an asset that could not be loaded. Art rasterised on first use
    // (SVG) that turns out broken counts once its pixels were first asked for; asking this does
    // not rasterise it.
    bool isPlaceholder() const;
    // True when every pixel is fully opaque (lets the renderer skip blending).
    bool isOpaque() const;
    FilterMode filterMode() const;
    void SetFilterMode(FilterMode mode);
    // Pixel at (x, y) from the top-left corner; transparent black outside.
    Color32 GetPixel(int x, int y) const;
    // True while the image waits to be rasterised on first use (asking does not rasterise it).
    bool pendingDecode() const;
    // How many handles share this image.
    long useCount() const { return data_.use_count(); }

    bool operator==(const Texture& o) const { return data_ == o.data_; }

    // For the render layer: the image, decoded first if it was loaded to be decoded on use.
    TextureData* data() const;
    explicit Texture(std::shared_ptr<TextureData> data) : data_(std::move(data)) {}

private:
    std::shared_ptr<TextureData> data_;
};

}  // namespace engine
