// RasterFit: an image's rectangle sized to the raster of its vector art.
#include "flow/raster_fit.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

bool RasterFit::Apply(engine::Image& image) {
    engine::RectTransform* rt = image.rectTransform();
    if (!rt || !image.sprite.valid() || !image.sprite.isVector() || rt->anchorMin() != rt->anchorMax()) return false;
    const float scale = image.transform()->lossyScale().x;
    const engine::Vec2 size = rt->sizeDelta();
    if (scale <= 0 || size.x <= 0 || size.y <= 0) return false;
    // The raster the image asks for at this size (as engine::Image::ScreenTexture does).
    const engine::Texture raster = image.sprite.TextureForPixels(std::max(1.0f, std::max(size.x, size.y) * scale));
    if (raster.width() <= 0 || raster.height() <= 0) return false;
    // A few millionths short, so the size asked for next (rounded up to whole pixels) is this
    // raster's again, while the drawn scale still rounds to exactly one texel a pixel.
    constexpr float kShort = 1.0f - 2e-6f;
    rt->SetSizeDelta({static_cast<float>(raster.width()) * kShort / scale,
                      static_cast<float>(raster.height()) * kShort / scale});
    return true;
}
