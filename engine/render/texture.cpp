// Texture handles over premultiplied pixel buffers, and the placeholder for missing art.
#include "engine/render/texture.h"

#include "engine/render/texture_data.h"

namespace engine {

// Builds images as premultiplied pixels, rows from the top, in a TextureData block that handle
// copies share, so a filter set through one copy shows in the others. Size, name and filter
// queries read the block as it stands, while pixel access goes through data(), which calls Decode
// first.
Texture Texture::FromPixels(int width, int height, const Color32* pixels, const std::string& name) {
    if (width <= 0 || height <= 0) return Texture();
    auto d = std::make_shared<TextureData>();
    d->width = width;
    d->height = height;
    d->name = name;
    d->pixels.resize(static_cast<size_t>(width) * height);
    // A null `pixels` gives a fully transparent image of the requested size.
    for (size_t i = 0; i < d->pixels.size(); ++i) d->pixels[i] = pixels ? PackPremultiplied(pixels[i]) : 0;
    d->ComputeOpaque();
    return Texture(std::move(d));
}

Texture Texture::Solid(int width, int height, Color32 color, const std::string& name) {
    if (width <= 0 || height <= 0) return Texture();
    auto d = std::make_shared<TextureData>();
    d->width = width;
    d->height = height;
    d->name = name;
    d->pixels.assign(static_cast<size_t>(width) * height, PackPremultiplied(color));
    d->opaque = color.a == 255;
    return Texture(std::move(d));
}

Texture Texture::Placeholder(const std::string& name, int size) {
    size = std::max(8, size);
    auto d = std::make_shared<TextureData>();
    d->width = d->height = size;
    d->name = name;
    d->placeholder = true;
    d->filter = FilterMode::Point;
    d->pixels.resize(static_cast<size_t>(size) * size);
    // Size 64 gives cells of 8 pixels: (8, 0) sums to 1 and is black, (8, 8) sums to 2 and is
    // magenta.
    const int cell = std::max(1, size / 8);
    const uint32_t magenta = PackPremultiplied(Color32(255, 0, 255, 255));
    const uint32_t black = PackPremultiplied(Color32(0, 0, 0, 255));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) d->pixels[y * size + x] = ((x / cell + y / cell) & 1) ? black : magenta;
    d->opaque = true;
    return Texture(std::move(d));
}

int Texture::width() const { return data_ ? data_->width : 0; }
int Texture::height() const { return data_ ? data_->height : 0; }
const std::string& Texture::name() const {
    // Static, because an empty handle must still return a reference that outlives the call.
    static const std::string empty;
    return data_ ? data_->name : empty;
}
TextureData* Texture::data() const {
    if (data_) data_->Decode();
    return data_.get();
}
bool Texture::pendingDecode() const { return data_ && data_->pending(); }
bool Texture::isPlaceholder() const { return data_ && data_->placeholder; }
// data() has to run before `opaque` is read, so this query can trigger decoding, unlike
// isPlaceholder().
bool Texture::isOpaque() const { return data() && data_->opaque; }
FilterMode Texture::filterMode() const { return data_ ? data_->filter : FilterMode::Bilinear; }
void Texture::SetFilterMode(FilterMode mode) {
    if (data_) data_->filter = mode;
}
Color32 Texture::GetPixel(int x, int y) const {
    // data() comes first: it rejects an empty handle and decodes before the bounds and pixels are
    // read.
    if (!data() || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return Color32(0, 0, 0, 0);
    return UnpackPremultiplied(data_->pixels[static_cast<size_t>(y) * data_->width + x]);
}

}  // namespace engine
