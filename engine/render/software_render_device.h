// SoftwareRenderDevice: the CPU rasteriser behind every target — an off-screen surface for
// headless runs and screenshots, and the frame the window presents. Pixels are premultiplied
// RGBA (memory order R, G, B, A), rows from the top.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class TextureData;

class SoftwareRenderDevice : public RenderDevice {
public:
    SoftwareRenderDevice(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void Resize(int width, int height) override;
    bool isSoftware() const override { return true; }

    void BeginFrame() override;
    void Clear(Color color) override;
    void PushClipRect(Rect rect) override;
    void PopClipRect() override;
    Rect clipRect() const override;

    void FillRect(Rect rect, Color color) override;
    void DrawRectOutline(Rect rect, Color color, float thickness) override;
    void DrawTexture(const Texture& texture, Rect dst, Rect uv, Color tint) override;
    void DrawTriangles(const Texture& texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, bool wrapUV) override;
    std::vector<Color32> ReadPixels() override;
    Color32 ReadPixel(int x, int y) override;

    // The frame as it is (premultiplied), for presenting.
    const uint32_t* pixels() {
        FlushClear();
        return pixels_.data();
    }

private:
    struct IRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // top-left origin, exclusive ends
    };
    struct Corner {
        float x, y;           // target pixels, top-left origin
        float r, g, b, a;     // straight colour 0..1
        float s, t;           // texel coordinates
    };
    // `smoothEdges` bit k: the edge from corner k to corner k + 1 is on the mesh's outline and
    // is anti-aliased by coverage; the others are hard and shared exactly with a neighbour.
    void RasterTriangle(const TextureData* tex, const Corner& a, const Corner& b, const Corner& c, unsigned smoothEdges,
                        bool wrap, bool bilinear);
    IRect ToInternal(Rect r) const;
    // Clear is deferred until something draws, so an opaque full-screen background replaces it
    // instead of painting over it.
    void FlushClear() {
        if (clearPending_) ClearNow();
    }
    void ClearNow();
    bool clearPending_ = false;
    uint32_t clearValue_ = 0xff000000u;

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<IRect> clipStack_;
    IRect clip_;
};

}  // namespace engine
