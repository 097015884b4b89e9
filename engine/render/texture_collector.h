// TextureCollector: a render target that draws nothing and keeps the textures drawn into it.
// A frame rendered into it lists the art the same frame would rasterise on a real target, at the
// sizes it would ask for, without rasterising any of it (see RenderSystem::CollectFrameTextures).
#pragma once

#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class TextureCollector : public RenderDevice {
public:
    TextureCollector(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    void Resize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    bool isSoftware() const override { return false; }
    void Clear(Color) override {}
    // Art drawn wholly outside the clip (a scrolled list's hidden rows) or wholly transparent is
    // never rasterised by a real target, so it is not kept either.
    void PushClipRect(Rect rect) override;
    void PopClipRect() override;
    Rect clipRect() const override;
    void FillRect(Rect, Color) override {}
    void DrawRectOutline(Rect, Color, float) override {}
    void DrawTexture(const Texture& texture, Rect dst, Rect, Color tint) override;
    void DrawTriangles(const Texture& texture, const Vertex* v, int vertexCount, const int* indices, int indexCount,
                       bool) override;
    std::vector<Color32> ReadPixels() override { return {}; }

    // The textures drawn that still wait to be rasterised, each once.
    const std::vector<Texture>& pending() const { return pending_; }
    // Every texture drawn, rasterised or not, each once.
    const std::vector<Texture>& drawn() const { return drawn_; }

private:
    void Keep(const Texture& texture, float x0, float y0, float x1, float y1);
    int width_, height_;
    std::vector<Rect> clips_;
    std::vector<Texture> pending_, drawn_;
};

}  // namespace engine
