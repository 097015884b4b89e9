// RenderDevice: the drawing API the world renderers and the UI draw through. One device is a
// render target: the window's renderer (accelerated when available) or an off-screen software
// surface (headless runs, screenshots, tests).
//
// Coordinates are pixels of the target with the origin at the BOTTOM-LEFT corner and y up — the
// same space as Input::mousePosition() and Screen. Colours are straight alpha, blended "over".
// Texture UV rects are 0..1 with the origin at the texture's bottom-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/screen.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

struct Vertex {
    Vec2 position;   // target pixels, origin bottom-left
    Color32 color;   // multiplies the texture
    Vec2 uv;         // 0..1, origin bottom-left of the texture (any value; wraps when tiling)
};

// The corners of the smallest box holding the positions of `count` (at least one) vertices.
void VertexExtent(const Vertex* vertices, int count, Vec2& min, Vec2& max);

// The cache of rasterised text runs, keyed by (font, size, text, colour).
struct TextCacheStats {
    long hits = 0;
    long misses = 0;
    int entries = 0;
};

enum class BlendMode {
    Alpha,     // "over" with straight-alpha sources
    Additive,  // adds the source (times its alpha): glows, sparks
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int textRuns = 0;
    long pixels = 0;  // pixels shaded (software target)
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // An off-screen software target (no display needed). Null only if memory runs out.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);

    virtual int width() const = 0;
    virtual int height() const = 0;
    // Off-screen targets get a new size; a window's device follows the window by itself.
    virtual void Resize(int width, int height) = 0;
    // True for the software off-screen target.
    virtual bool isSoftware() const = 0;

    // --- frame ---
    virtual void BeginFrame();             // resets stats, draw state and the clip stack
    virtual void Clear(Color color) = 0;   // the whole target, ignoring the clip
    virtual void Present() {}              // shows the frame (window); no-op off-screen
    // Ends the frame's drawing: a retained target draws what changed now.
    virtual void EndFrame() {}
    // Retained drawing: calls between BeginFrame and EndFrame are recorded and only the changed
    // regions are redrawn (see SoftwareRenderDevice). Ignored by targets that cannot.
    virtual void SetRetained(bool) {}
    // What is drawn after this call in the frame never goes into a cached layer (overlays that
    // cover the screen but change often).
    virtual void MarkCacheLimit() {}
    // What is drawn before this call in the frame is its base: the backdrop, the board and the
    // static art, which moving ropes and lit pins never change. A retained target keeps the base
    // drawn on its own, so redrawing what lies above it never shades it again.
    virtual void MarkBaseLimit() {}
    // Asks that the next frame drawn only build the base a retained target keeps, a band of its
    // rows at a time (the target and what it remembers of the frames shown stay as they were), so
    // the frame shown after the base is complete, when its base is the same, draws only what lies
    // above. False when the target cannot (it then draws the next frame as usual).
    virtual bool BuildBaseOnly() { return false; }
    // True while a base built by BuildBaseOnly frames still lacks some of its rows.
    virtual bool basePending() const { return false; }

    // --- draw state (reset by BeginFrame) ---
    // Added to what is drawn, in proportion to its coverage (materials' "_EmissionColor").
    void SetAddColor(Color color) { addColor_ = color; }
    Color addColor() const { return addColor_; }
    void SetBlendMode(BlendMode mode) { blendMode_ = mode; }
    BlendMode blendMode() const { return blendMode_; }

    // --- clipping (UI masks) ---
    // Pushes the intersection of `rect` with the current clip; everything drawn is clipped to it.
    virtual void PushClipRect(Rect rect) = 0;
    virtual void PopClipRect() = 0;
    // The current clip (the whole target when the stack is empty).
    virtual Rect clipRect() const = 0;

    // --- shapes and images ---
    virtual void FillRect(Rect rect, Color color) = 0;
    virtual void DrawRectOutline(Rect rect, Color color, float thickness = 1) = 0;
    // An axis-aligned textured quad: `uv` is the part of the texture (0..1), `tint` multiplies it.
    // An invalid texture draws the tinted rectangle untextured.
    virtual void DrawTexture(const Texture& texture, Rect dst, Rect uv, Color tint) = 0;
    void DrawTexture(const Texture& texture, Rect dst, Color tint = Color::white()) {
        DrawTexture(texture, dst, Rect{0, 0, 1, 1}, tint);
    }
    // A sprite stretched to `dst`, optionally mirrored.
    void DrawSprite(const Sprite& sprite, Rect dst, Color tint = Color::white(), bool flipX = false,
                    bool flipY = false);
    // Nine-slice: corners keep their size (border in texture pixels × borderScale), edges stretch
    // in one direction, the centre in both. Borders larger than dst shrink to fit.
    void DrawNineSlice(const Sprite& sprite, Rect dst, Color tint = Color::white(), float borderScale = 1,
                       bool fillCenter = true);
    // Any quad (rotated sprites): corners bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const Texture& texture, const Vec2 corners[4], Rect uv, Color tint);
    // Indexed triangles; `texture` may be invalid (vertex colours only). With `wrapUV` the texture
    // repeats for uv outside 0..1 (ropes tile their texture along the length).
    virtual void DrawTriangles(const Texture& texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, bool wrapUV = false) = 0;
    // A strip: triangles (0,1,2), (1,3,2), (2,3,4), ... as for a line drawn as two rows.
    void DrawTriangleStrip(const Texture& texture, const Vertex* vertices, int vertexCount, bool wrapUV = false);

    // --- text ---
    // One line of UTF-8 text; `position` is the bottom-left corner of the line box
    // (height = LineMetrics(size).height), rounded to whole pixels. Runs are rasterised in the
    // opaque colour and cached by (font, size, text, colour); the colour's alpha is applied when
    // drawing, so fading text reuses one run (see textCacheStats).
    void DrawText(const Font& font, int pixelSize, std::string_view text, Vec2 position, Color color);
    TextMetrics MeasureText(const Font& font, int pixelSize, std::string_view text) const {
        return font.Measure(text, pixelSize);
    }
    // The rasterised run in `color` on transparent, from the cache (invalid for empty text).
    Texture TextTexture(const Font& font, int pixelSize, std::string_view text, Color color);
    // Draws a run TextTexture made in opaque colour, as DrawText would, with `alpha` applied:
    // for a caller that keeps its runs itself.
    void DrawTextRun(const Texture& run, Vec2 position, float alpha);
    TextCacheStats textCacheStats() const;
    void ClearTextCache();

    // --- read back ---
    // The target's pixels, rows from the top (as images are stored). Empty on failure.
    virtual std::vector<Color32> ReadPixels() = 0;
    // One pixel in device coordinates (origin bottom-left).
    virtual Color32 ReadPixel(int x, int y);
    // Writes the target as a PNG; false with a reason.
    bool SavePng(const std::string& path, std::string& error);

    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
    Color addColor_ = Color::clear();
    BlendMode blendMode_ = BlendMode::Alpha;
    long frame_ = 0;
    // Text runs unused for this many frames are dropped.
    static constexpr int kTextCacheKeepFrames = 120;
    void AgeTextCache();

private:
    struct TextCache;
    std::shared_ptr<TextCache> textCache_;
    TextCache& textCache();
    const TextCache* textCacheIfAny() const { return textCache_.get(); }
};

}  // namespace engine
