// SoftwareRenderDevice: the CPU rasteriser behind every target — an off-screen surface for
// headless runs and screenshots, and the frame the window presents. Pixels are premultiplied
// RGBA (memory order R, G, B, A), rows from the top.
//
// Retained frames (SetRetained): between BeginFrame and EndFrame draw calls are recorded, not
// drawn. EndFrame compares the list with the previous frame's and redraws only the regions whose
// drawing changed. The leading run of commands that has not changed for a while is kept drawn in
// a cached layer, so a changed region is the layer's pixels copied plus the commands above it,
// clipped. Under that layer the frame's base (MarkBaseLimit: backdrop, board, static art) is kept
// drawn on its own: when a command in the layer changes (a rope picked up or put down), the
// layer is repaired from the base, never from the backdrop up. A frame drawn whole leaves both
// behind as it goes. The pixels are exactly those of drawing the whole list.
#pragma once

#include <climits>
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
    void EndFrame() override;
    void MarkCacheLimit() override;
    void MarkBaseLimit() override;
    bool BuildBaseOnly() override;
    bool basePending() const override;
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

    // Off by default: each draw call rasterises at once. The render system turns it on.
    void SetRetained(bool retained) override;
    bool retained() const { return retained_; }

    // A rectangle of target pixels, top-left origin, exclusive ends.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    };
    // What the last EndFrame redrew (the whole target after an immediate frame or a resize).
    const std::vector<PixelRect>& changedRects() const { return changed_; }
    // What changed since the last call: true when that may be anything (draws outside a retained
    // frame, a resize), else the regions are appended to `out`. The window uploads only these.
    bool TakeChangedRegions(std::vector<PixelRect>& out);
    // Commands kept in the cached layer after the last EndFrame, and the layer's rebuilds (drawn
    // whole from the clear colour up; a layer drawn again over the base does not count).
    int cachedCommandCount() const { return layerCount_; }
    // Pixels of the cached layer drawn again by the last EndFrame (a region repaired from the
    // base or the clear colour, the layer grown or rebuilt).
    long layerRedrawnArea() const { return layerRedrawn_; }
    // Commands kept in the base layer, and the base's rebuilds (drawn whole; a base repaired
    // where its commands changed does not count).
    int baseCommandCount() const { return baseCount_; }
    long baseRebuilds() const { return baseRebuilds_; }
    long layerRebuilds() const { return layerRebuilds_; }

    // The frame as it is (premultiplied), for presenting.
    const uint32_t* pixels() {
        if (recording_) EndFrame();
        FlushClear();
        return pixels_.data();
    }

private:
    using IRect = PixelRect;
    struct Corner {
        float x, y;           // target pixels, top-left origin
        float r, g, b, a;     // straight colour 0..1
        float s, t;           // texel coordinates
    };
    // One recorded draw call with the draw state it was made in.
    struct Command {
        bool triangles = false;
        uint64_t hash = 0;
        IRect bounds;  // pixels it may touch (within its clip)
        IRect clip;
        Texture texture;  // held, so a texture in the list cannot be freed and its address reused
        Rect dst, uv;
        Color tint, add;
        BlendMode blend = BlendMode::Alpha;
        bool wrap = false;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    struct CommandList {
        std::vector<Command> commands;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::vector<int> ages;  // frames each command has stayed the same
        uint32_t clear = 0;
        void Reset() {
            commands.clear();
            vertices.clear();
            indices.clear();
            ages.clear();
        }
    };
    // Hash and bounds of a command kept in the cached layer.
    struct LayerEntry {
        uint64_t hash;
        IRect bounds;
    };

    void DrawTextureNow(const Texture& texture, Rect dst, Rect uv, Color tint);
    void DrawTrianglesNow(const Texture& texture, const Vertex* vertices, int vertexCount, const int* indices,
                          int indexCount, bool wrapUV);
    // Draws triangles `a` and `b` as one rectangle by rows when together they are an upright
    // rectangle on whole pixels with texel coordinates following x and y alone and one colour;
    // false (nothing drawn) otherwise. Shading must be a plain blend.
    bool DrawUprightQuad(const TextureData* tex, const Vertex* v, const int* a, const int* b);
    // `smoothEdges` bit k: the edge from corner k to corner k + 1 is on the mesh's outline and
    // is anti-aliased by coverage; the others are hard and shared exactly with a neighbour.
    void RasterTriangle(const TextureData* tex, const Corner& a, const Corner& b, const Corner& c, unsigned smoothEdges,
                        bool wrap, bool bilinear);
    IRect ToInternal(Rect r) const;
    // The target pixels a mesh of `count` vertices may touch, its smoothed outline included.
    IRect MeshPixels(const Vertex* v, int count) const;
    IRect Intersect(IRect a, IRect b) const;
    // Keeps the command unless it is wholly clipped away.
    bool Record(Command& c);
    // Draws commands [from, to) of `list` clipped to `region` into pixels_.
    void Execute(const CommandList& list, int from, int to, IRect region);
    // Whether the first of commands [from, to) of `list` that reaches `r` replaces every pixel
    // of it (an opaque rectangle over all of it): what lies under need not be put there first.
    bool StartsOpaqueOver(const CommandList& list, int from, int to, IRect r) const;
    void Fill(std::vector<uint32_t>& target, IRect r, uint32_t value);
    void CopyRect(const std::vector<uint32_t>& from, std::vector<uint32_t>& to, IRect r);
    // Regions that differ between drawing `a` and drawing `b` (commands matched in order). With
    // `aList`, the commands `a` was taken from, a mesh left unmatched beside one of the same
    // shape (a rope whose end moved) gives the regions of the triangles that changed, not its
    // whole bounds.
    void Diff(const std::vector<LayerEntry>& a, const CommandList& b, int bCount, std::vector<IRect>& out,
              std::vector<int>* ages, const std::vector<int>* aAges, const CommandList* aList = nullptr);
    // Whether `y` of `yl` draws the same mesh as `x` of `xl` but for the vertices' values.
    static bool SameMesh(const CommandList& xl, const Command& x, const CommandList& yl, const Command& y);
    // The regions where drawing mesh `y` of `yl` in place of `x` of `xl` (SameMesh) may change
    // pixels: the triangles with a changed vertex, and those whose outline smoothing they may
    // change (any sharing a point with them), before and after.
    void MeshChanges(const CommandList& xl, const Command& x, const CommandList& yl, const Command& y,
                     std::vector<IRect>& out) const;
    // How many leading commands of this frame the layer holds unchanged (-1: none usable).
    int LayerPrefixLength() const;
    bool LayerHoldsPrefix() const;
    void UpdateLayer(int settledPrefix);
    // The layer is repaired where a frame needs it: regions whose pixels are not yet those of
    // the layer's commands (left by commands that went out of it) are drawn again once a
    // changed region reaches them, or all of them before the layer grows.
    void RepairLayerIn(IRect r);
    void RepairLayerEverywhere();
    void RepairLayerRegion(IRect r);
    void DropLayer();
    // Keeps the base layer equal to this frame's base commands, rebuilding it once they have
    // settled; false when there is no usable base this frame.
    bool UpdateBase(int baseLimit, int settledPrefix);
    bool BaseHolds(int count) const { return baseCount_ > 0 && count >= baseCount_; }
    // Draws the whole frame, keeping the base and the layer as the drawing passes their ends;
    // from the base when it holds this frame's.
    void DrawWholeKeepingLayers(int baseLimit, int layerLimit, bool fromBase = false);
    // The frame after the base built ahead: drawn whole over it, unseen, taking the layer as it
    // goes, so the first frame shown redraws only what changed since.
    void DrawUnseenOverBase(int baseLimit, int layerLimit);
    static void MergeRects(std::vector<IRect>& rects, long screenArea);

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

    bool retained_ = false;
    bool recording_ = false;
    bool havePrevious_ = false;
    CommandList current_, previous_;
    std::vector<LayerEntry> previousEntries_;
    int cacheLimit_ = INT_MAX;
    int baseLimit_ = INT_MAX;
    bool baseOnly_ = false;  // BuildBaseOnly: the recorded frame builds a band of the base only
    // The base is built ahead in this many bands of rows, one a frame (each about a third of a
    // whole-screen draw); rows of the base built so far, 0 when none is being built.
    static constexpr int kBaseBands = 3;
    int baseRows_ = 0;
    bool unseenFramePending_ = false;  // the base is built: one more unseen frame draws over it
    void BuildBaseBand(int limit);
    std::vector<uint32_t> base_;
    std::vector<LayerEntry> baseEntries_;
    int baseCount_ = 0;
    bool baseIntact_ = false;  // base_ holds the drawing of baseEntries_ whole (none half built)
    uint32_t baseClear_ = 0;
    long baseRebuilds_ = 0;
    std::vector<uint32_t> layer_;
    std::vector<LayerEntry> layerEntries_;
    int layerCount_ = 0;
    uint32_t layerClear_ = 0;
    long layerRebuilds_ = 0;
    long layerRedrawn_ = 0;
    std::vector<IRect> layerStale_;  // where layer_ does not hold its commands' drawing yet
    std::vector<IRect> changed_;
    bool pendingWhole_ = true;
    std::vector<IRect> pending_;
};

}  // namespace engine
