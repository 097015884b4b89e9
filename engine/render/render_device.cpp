// The parts of RenderDevice every target shares: sprites, nine-slices, quads and strips built on
// the device's primitives, and the cache of rasterised text runs.
#include "engine/render/render_device.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/image_io.h"

namespace engine {

// Seeded from the first vertex, so one vertex gives min equal to max, and `count` must be at least
// one because v[0] is read unchecked.
void VertexExtent(const Vertex* v, int count, Vec2& min, Vec2& max) {
    min = max = v[0].position;
    for (int i = 1; i < count; ++i) {
        min.x = std::min(min.x, v[i].position.x);
        max.x = std::max(max.x, v[i].position.x);
        min.y = std::min(min.y, v[i].position.y);
        max.y = std::max(max.y, v[i].position.y);
    }
}

struct RenderDevice::TextCache {
    struct Entry {
        Texture texture;
        // Value of frame_ at the last lookup; AgeTextCache measures a run's idle time from it.
        long lastFrame = 0;
    };
    std::unordered_map<std::string, Entry> entries;
    // Running totals: neither the sweep nor ClearTextCache resets them.
    long hits = 0, misses = 0;
    long lastSweep = 0;

    // Packs the raw bytes of the fixed-size fields first and the text last, so text of any length
    // or content cannot be mistaken for another field. The colour goes in with its alpha, so each
    // alpha asked for is an entry of its own.
    static std::string Key(const Font& f, int size, std::string_view text, Color32 c) {
        std::string k;
        k.reserve(text.size() + 16);
        int id = f.id();
        k.append(reinterpret_cast<const char*>(&id), sizeof id);
        k.append(reinterpret_cast<const char*>(&size), sizeof size);
        k.append(reinterpret_cast<const char*>(&c), sizeof c);
        k.append(text);
        return k;
    }
};

RenderDevice::TextCache& RenderDevice::textCache() {
    if (!textCache_) textCache_ = std::make_shared<TextCache>();
    return *textCache_;
}

// The frame number advances before ageing, so idle times are measured against the frame now
// starting.
void RenderDevice::BeginFrame() {
    stats_ = {};
    addColor_ = Color::clear();
    blendMode_ = BlendMode::Alpha;
    ++frame_;
    AgeTextCache();
}

void RenderDevice::AgeTextCache() {
    if (!textCache_) return;
    TextCache& c = *textCache_;
    // Walking the whole map is limited to once in 30 frames, so a run outlives the keep limit by
    // up to 30 frames: last used at frame 100, it survives a sweep at 210 (110 idle) and goes at
    // 240 (140 idle).
    if (frame_ - c.lastSweep < 30) return;
    c.lastSweep = frame_;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        // erase returns the next iterator; advancing the erased one would be invalid.
        if (frame_ - it->second.lastFrame > kTextCacheKeepFrames) it = c.entries.erase(it);
        else ++it;
    }
}

void RenderDevice::DrawSprite(const Sprite& sprite, Rect dst, Color tint, bool flipX, bool flipY) {
    DrawTexture(sprite.texture, dst, sprite.uvRect(flipX, flipY), tint);
}

void RenderDevice::DrawNineSlice(const Sprite& sprite, Rect dst, Color tint, float borderScale, bool fillCenter) {
    if (dst.width <= 0 || dst.height <= 0) return;
    // Also keeps the divisions by the sprite's size below from dividing by zero. `fillCenter` has
    // no effect on this path.
    if (!sprite.border.any() || sprite.rect.width <= 0 || sprite.rect.height <= 0) {
        DrawSprite(sprite, dst, tint);
        return;
    }
    Rect uv = sprite.uvRect();
    const SpriteBorder& b = sprite.border;
    // Borders as fractions of the sprite, so a re-rasterised texture keeps them.
    float ul = b.left / sprite.rect.width * uv.width, ur = b.right / sprite.rect.width * uv.width;
    // For example, an 8 pixel bottom border on a 32 pixel high sprite whose uv height is 0.5 gives
    // ub = 0.125.
    float ub = b.bottom / sprite.rect.height * uv.height, ut = b.top / sprite.rect.height * uv.height;
    float l = b.left * borderScale, r = b.right * borderScale, bo = b.bottom * borderScale, t = b.top * borderScale;
    // Both borders shrink by one factor and keep their proportion: 30 and 10 in a width of 20
    // become 15 and 5, leaving no middle column. Each axis is fitted separately.
    if (l + r > dst.width && l + r > 0) {
        float k = dst.width / (l + r);
        l *= k;
        r *= k;
    }
    if (bo + t > dst.height && bo + t > 0) {
        float k = dst.height / (bo + t);
        bo *= k;
        t *= k;
    }
    // Four cut lines per axis, in target pixels and in uv; cell (i, j) lies between cuts i, i+1
    // and j, j+1 in both, with j = 0 the bottom row.
    const float xs[4] = {dst.x, dst.x + l, dst.x + dst.width - r, dst.x + dst.width};
    const float ys[4] = {dst.y, dst.y + bo, dst.y + dst.height - t, dst.y + dst.height};
    const float us[4] = {uv.x, uv.x + ul, uv.x + uv.width - ur, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + ub, uv.y + uv.height - ut, uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            Rect d{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Missing borders and a squeezed-out middle give empty cells, which cost no draw call.
            if (d.width <= 0 || d.height <= 0) continue;
            DrawTexture(sprite.texture, d, Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tint);
        }
}

void RenderDevice::DrawQuad(const Texture& texture, const Vec2 corners[4], Rect uv, Color tint) {
    Color32 c(tint);
    Vertex v[4] = {
        {corners[0], c, {uv.x, uv.y}},
        {corners[1], c, {uv.x + uv.width, uv.y}},
        {corners[2], c, {uv.x + uv.width, uv.y + uv.height}},
        {corners[3], c, {uv.x, uv.y + uv.height}},
    };
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, v, 4, kIdx, 6, false);
}

void RenderDevice::DrawTriangleStrip(const Texture& texture, const Vertex* vertices, int vertexCount, bool wrapUV) {
    if (vertexCount < 3) return;
    // Reused between calls to keep its capacity; the next strip on this thread overwrites the
    // indices.
    thread_local std::vector<int> idx;
    idx.clear();
    for (int i = 0; i + 2 < vertexCount; ++i) {
        // Every second triangle of a strip comes out with reversed winding, so odd ones swap their
        // last two indices to match the rest.
        if (i % 2 == 0) idx.insert(idx.end(), {i, i + 1, i + 2});
        else idx.insert(idx.end(), {i, i + 2, i + 1});
    }
    DrawTriangles(texture, vertices, vertexCount, idx.data(), static_cast<int>(idx.size()), wrapUV);
}

Texture RenderDevice::TextTexture(const Font& font, int pixelSize, std::string_view text, Color color) {
    if (text.empty() || pixelSize <= 0) return Texture();
    // The fallback is chosen before the key is built, so an invalid font shares its entries with
    // the default font.
    Font f = font.valid() ? font : Font::Default();
    TextCache& cache = textCache();
    Color32 c(color);
    std::string key = TextCache::Key(f, pixelSize, text, c);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end()) {
        ++cache.hits;
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    ++cache.misses;
    Texture t = f.Render(text, pixelSize, color);
    // Whatever Render returned is kept, even an invalid texture, so that run is not rendered again
    // until its entry is dropped.
    cache.entries[key] = {t, frame_};
    return t;
}

void RenderDevice::DrawText(const Font& font, int pixelSize, std::string_view text, Vec2 position, Color color) {
    // Fully transparent text leaves before the lookup: nothing is rasterised or counted.
    if (color.a <= 0) return;
    // Rasterised opaque-alpha in the colour; the run's own alpha is applied as a tint so fades
    // do not fill the cache with one entry per alpha step.
    Color opaque{color.r, color.g, color.b, 1};
    DrawTextRun(TextTexture(font, pixelSize, text, opaque), position, color.a);
}

void RenderDevice::DrawTextRun(const Texture& t, Vec2 position, float alpha) {
    if (!t.valid() || alpha <= 0) return;
    ++stats_.textRuns;
    // Whole pixels keep glyphs crisp (a 1:1 copy).
    Rect dst{std::round(position.x), std::round(position.y), static_cast<float>(t.width()),
             static_cast<float>(t.height())};
    // The colour is already in the run's pixels, so the tint is white and carries only the alpha.
    DrawTexture(t, dst, Rect{0, 0, 1, 1}, Color{1, 1, 1, alpha});
}

TextCacheStats RenderDevice::textCacheStats() const {
    TextCacheStats s;
    // Looks without creating the cache; before any text is drawn the stats are all zero.
    if (const TextCache* c = textCacheIfAny()) {
        s.hits = c->hits;
        s.misses = c->misses;
        s.entries = static_cast<int>(c->entries.size());
    }
    return s;
}

void RenderDevice::ClearTextCache() {
    if (textCache_) textCache_->entries.clear();
}

// Fetches the entire target for each call, so for many pixels call ReadPixels once instead.
// Outside the target, or when reading fails, the result is transparent black.
Color32 RenderDevice::ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return Color32(0, 0, 0, 0);
    std::vector<Color32> px = ReadPixels();
    if (px.empty()) return Color32(0, 0, 0, 0);
    // Rows are stored from the top while y counts from the bottom: with a height of 100, y = 0 is
    // row 99.
    return px[static_cast<size_t>(height() - 1 - y) * width() + x];
}

bool RenderDevice::SavePng(const std::string& path, std::string& error) {
    std::vector<Color32> px = ReadPixels();
    if (px.empty()) {
        error = "the frame could not be read";
        return false;
    }
    return SavePngFile(path, width(), height(), px, error);
}

}  // namespace engine
