// TextureCollector: keeps each texture drawn within the clip once, and apart those that wait for
// rasterisation.
#include "engine/render/texture_collector.h"

#include <algorithm>

namespace engine {

void TextureCollector::PushClipRect(Rect rect) {
    const Rect c = clipRect();
    const float x0 = std::max(c.x, rect.x), y0 = std::max(c.y, rect.y);
    const float x1 = std::min(c.x + c.width, rect.x + rect.width), y1 = std::min(c.y + c.height, rect.y + rect.height);
    clips_.push_back(Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
}

void TextureCollector::PopClipRect() {
    if (!clips_.empty()) clips_.pop_back();
}

Rect TextureCollector::clipRect() const {
    if (!clips_.empty()) return clips_.back();
    return Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void TextureCollector::DrawTexture(const Texture& texture, Rect dst, Rect, Color tint) {
    if (dst.width <= 0 || dst.height <= 0 || tint.a <= 0) return;
    Keep(texture, dst.x, dst.y, dst.x + dst.width, dst.y + dst.height);
}

void TextureCollector::DrawTriangles(const Texture& texture, const Vertex* v, int vertexCount, const int* indices,
                                     int indexCount, bool) {
    if (!v || !indices || vertexCount <= 0 || indexCount < 3) return;
    Vec2 lo, hi;
    VertexExtent(v, vertexCount, lo, hi);
    // Edges are smoothed half a pixel out: a pixel and a half covers it, as the target does.
    Keep(texture, lo.x - 1.5f, lo.y - 1.5f, hi.x + 1.5f, hi.y + 1.5f);
}

void TextureCollector::Keep(const Texture& texture, float x0, float y0, float x1, float y1) {
    if (!texture.valid()) return;
    const Rect c = clipRect();
    if (x1 <= c.x || y1 <= c.y || x0 >= c.x + c.width || y0 >= c.y + c.height) return;
    if (std::find(drawn_.begin(), drawn_.end(), texture) != drawn_.end()) return;
    drawn_.push_back(texture);
    if (texture.pendingDecode()) pending_.push_back(texture);
}

}  // namespace engine
