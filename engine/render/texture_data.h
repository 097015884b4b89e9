// TextureData: the pixels behind a Texture handle, kept premultiplied for fast blending.
// Internal to the render layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/frame_profile.h"
#include "engine/render/texture.h"

namespace engine {

// A pixel is 0xAABBGGRR in memory order R, G, B, A (Color32's layout), premultiplied alpha.
inline uint32_t PackPremultiplied(Color32 c) {
    uint32_t a = c.a;
    uint32_t r = (c.r * a + 127) / 255, g = (c.g * a + 127) / 255, b = (c.b * a + 127) / 255;
    return r | (g << 8) | (b << 16) | (a << 24);
}
inline Color32 UnpackPremultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 0) return Color32(0, 0, 0, 0);
    auto un = [a](uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return Color32(un(p & 0xff), un((p >> 8) & 0xff), un((p >> 16) & 0xff), static_cast<uint8_t>(a));
}

class TextureData {
public:
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied, rows from the top
    std::string name;
    bool placeholder = false;
    bool opaque = false;
    FilterMode filter = FilterMode::Bilinear;

    // Art decoded on first use: the size is known at once, the pixels (and whether the file
    // could be rasterised at all) only once Decode has run. Texture's accessors call it; the
    // decoder runs once, on whichever thread asks first.
    std::function<void(TextureData&)> decoder;
    void Decode() {
        if (!pending_.load(std::memory_order_acquire)) return;
        std::lock_guard<std::mutex> lock(decodeMutex_);
        if (!pending_.load(std::memory_order_relaxed)) return;
        if (decoder) {
            FrameProfile::Scope timed(FrameProfile::Raster);
            decoder(*this);
            FrameProfile::NoteRaster(name, width, height);
        }
        decoder = nullptr;
        pending_.store(false, std::memory_order_release);
    }
    void SetPending() { pending_.store(true, std::memory_order_release); }
    bool pending() const { return pending_.load(std::memory_order_acquire); }

    void ComputeOpaque() {
        opaque = true;
        for (uint32_t p : pixels)
            if ((p >> 24) != 255) {
                opaque = false;
                break;
            }
    }

private:
    std::atomic<bool> pending_{false};
    std::mutex decodeMutex_;
};

}  // namespace engine
