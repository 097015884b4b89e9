// The asset cache: textures by (path, raster size), missing art as a logged placeholder.
#include "engine/render/assets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/image_io.h"
#include "engine/scene/content.h"

namespace engine {
namespace {

// Rasters nothing but the cache holds (art of screens and levels no longer shown) are kept for a
// quick return to the screen last left, the one the player goes back to (the menu, while a
// level is played): all the art it drew when last seen drawn, found by its large rasters
// (backdrops, pictures), the last let go, within a few frames of each other. Art a screen lays
// out but does not draw (a scrolled grid's hidden cells) is not part of it. Of older art, large
// rasters go at once and small ones are kept up to a small budget, least recently used first.
// What was asked for in this frame or the one before is the screen being shown, not one left.
constexpr size_t kOlderBudgetBytes = 6u * 1024 * 1024;
constexpr size_t kLargeRasterBytes = 1u << 20;
constexpr int kScreenFrames = 10;

struct Entry {
    Texture texture;
    int lastFrame = 0;         // the frame it was last asked for in, or was seen rasterised in
    int lastHeld = 0;          // the last frame a trim saw it held (drawn, or being rasterised)
    long lastUse = 0;          // the order it was asked in
    bool rasterised = false;   // seen with its pixels
};

struct Cache {
    std::mutex mutex;
    // By path, raster size (the longer side) and, for art stretched to a size, its height.
    std::map<std::tuple<std::string, int, int>, Entry> textures;
    std::map<std::string, std::string> files;  // file bytes, so re-rasterising does not re-read
    struct Size {
        bool ok = false;
        int width = 0, height = 0;
    };
    std::map<std::string, Size> sizes;         // native sizes by path, read once
    std::set<std::string> reported;            // paths already logged as missing or broken
    long clock = 0;
    int trimmedFrame = 0;                      // the frame the cache was last trimmed in
};

Cache& TheCache() {
    static Cache c;
    return c;
}

bool IsSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for negative values, which
    // non-ASCII bytes in a path can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

size_t RasterBytes(const Texture& t) {
    // Art not rasterised yet holds no pixels.
    return t.pendingDecode() ? 0 : static_cast<size_t>(t.width()) * t.height() * 4;
}

// Drops rasters only the cache holds but those of the screen last left: large ones at once, small
// ones least recently used first past the budget. Textures something still draws (a sprite, a
// frame's command list) stay, and so does what was asked for or rasterised in this frame or the
// one before (art laid out, or prepared ahead for a frame about to be drawn, which nothing holds
// yet) and art not rasterised yet (it holds no pixels).
void Trim(Cache& c, size_t budget) {
    using It = std::map<std::tuple<std::string, int, int>, Entry>::iterator;
    std::vector<It> older;
    const int recent = Time::frameCount - 1;
    bool anyLarge = false;
    int newestLarge = 0;
    auto large = [](const Entry& e) { return RasterBytes(e.texture) >= kLargeRasterBytes; };
    auto unused = [](const Entry& e) { return e.texture.useCount() == 1 && RasterBytes(e.texture) > 0; };
    // Art rasterised since the last trim counts as used in the first frame it can have been
    // rasterised in (art prepared ahead is rasterised for a frame about to be drawn).
    const int rasterisedSince = std::min(Time::frameCount, c.trimmedFrame + 1);
    c.trimmedFrame = Time::frameCount;
    for (auto& [key, e] : c.textures) {
        if (RasterBytes(e.texture) > 0 && !e.rasterised) {
            e.rasterised = true;
            e.lastFrame = std::max(e.lastFrame, rasterisedSince);
            e.lastHeld = std::max(e.lastHeld, rasterisedSince);
        }
        if (e.texture.useCount() > 1) e.lastHeld = Time::frameCount;
        if (unused(e) && large(e) && e.lastFrame < recent) {
            newestLarge = anyLarge ? std::max(newestLarge, e.lastHeld) : e.lastHeld;
            anyLarge = true;
        }
    }
    size_t bytes = 0;  // small unused rasters of older screens
    for (auto it = c.textures.begin(); it != c.textures.end(); ++it) {
        const Entry& e = it->second;
        if (!unused(e) || e.lastFrame >= recent) continue;
        if (anyLarge && e.lastHeld >= newestLarge - kScreenFrames) continue;  // the screen last left
        older.push_back(it);
        if (!large(e)) bytes += RasterBytes(e.texture);
    }
    std::sort(older.begin(), older.end(), [](It a, It b) {
        if (a->second.lastHeld != b->second.lastHeld) return a->second.lastHeld < b->second.lastHeld;
        return a->second.lastUse < b->second.lastUse;
    });
    for (It it : older) {
        if (!large(it->second)) {
            if (bytes <= budget) continue;
            bytes -= RasterBytes(it->second.texture);
        }
        c.textures.erase(it);
    }
}

bool ReadFile(Cache& c, const std::string& path, std::string& bytes, std::string& error) {
    auto it = c.files.find(path);
    if (it != c.files.end()) {
        bytes = it->second;
        return true;
    }
    if (!Content::ReadText(path, bytes, error)) return false;
    c.files[path] = bytes;
    return true;
}

}  // namespace

int Assets::RoundRasterSize(int pixelSize) {
    if (pixelSize <= 0) return 0;
    // The step grows with the size: 101 becomes 104, 130 becomes 144 and 513 becomes 544.
    int step = pixelSize <= 128 ? 4 : pixelSize <= 512 ? 16 : 32;
    int r = (pixelSize + step - 1) / step * step;
    return std::min(r, 8192);
}

Texture Assets::LoadTexture(const std::string& path, int pixelSize) {
    const bool svg = IsSvg(path);
    const int size = svg ? RoundRasterSize(pixelSize) : 0;
    return Load(path, size, 0, [&](const std::string& bytes, std::string& error) {
        return svg ? DecodeSvgOnUse(bytes, path, size, error) : DecodeImage(bytes, path, error);
    });
}

Texture Assets::LoadStretchedTexture(const std::string& path, int width, int height) {
    if (!IsSvg(path) || width <= 0 || height <= 0) return LoadTexture(path, std::max(width, height));
    width = std::min(width, 8192);
    height = std::min(height, 8192);
    const int longer = std::max(width, height);
    int docW = 0, docH = 0;
    if (RoundRasterSize(longer) == longer && NativeSize(path, docW, docH) && docW > 0 && docH > 0) {
        // The art's own shape at that size (the other side rounded as the rasteriser rounds it).
        const int other = std::max(1, static_cast<int>(std::lround(static_cast<double>(std::min(docW, docH)) * longer /
                                                                   std::max(docW, docH))));
        if ((docW >= docH ? height : width) == other) return LoadTexture(path, longer);
    }
    return Load(path, width, height, [&](const std::string& bytes, std::string& error) {
        return DecodeSvgStretchedOnUse(bytes, path, width, height, error);
    });
}

Texture Assets::Load(const std::string& path, int size, int height,
                     const std::function<Texture(const std::string&, std::string&)>& decode) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto key = std::make_tuple(path, size, height);
    auto it = c.textures.find(key);
    if (it != c.textures.end()) {
        it->second.lastFrame = Time::frameCount;
        it->second.lastUse = ++c.clock;
        return it->second.texture;
    }
    std::string bytes, error;
    Texture t;
    if (path.empty()) {
        error = "no path";
    } else if (ReadFile(c, path, bytes, error)) {
        t = decode(bytes, error);
    }
    if (!t.valid()) {
        if (c.reported.insert(path).second)
            Log::Error("Cannot load texture '" + path + "': " + (error.empty() ? "unreadable" : error));
        t = Texture::Placeholder(path, size > 0 ? std::min(size, 256) : 64);
    }
    Entry e;
    e.texture = t;
    e.lastFrame = Time::frameCount;
    e.lastUse = ++c.clock;
    c.textures[key] = e;
    Trim(c, kOlderBudgetBytes);
    return t;
}

bool Assets::NativeSize(const std::string& path, int& width, int& height) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.sizes.find(path);
    if (it == c.sizes.end()) {
        std::string bytes, error;
        Cache::Size size;
        // An unreadable file is not remembered: it may appear later (content being written).
        if (!ReadFile(c, path, bytes, error)) return false;
        // Bytes that were read but have no usable size are remembered as not ok, so they are not
        // parsed again.
        size.ok = ImageSize(bytes, IsSvg(path), size.width, size.height);
        it = c.sizes.emplace(path, size).first;
    }
    if (!it->second.ok) return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

Sprite Assets::LoadSprite(const std::string& path, int pixelSize, Vec2 pivot) {
    Texture t = LoadTexture(path, pixelSize);
    Sprite s = Sprite::Create(t, pivot, 100);
    s.path = path;
    int w = 0, h = 0;
    // LoadTexture has released the mutex by now; it is not recursive, so NativeSize could not lock
    // it otherwise. For a 50 x 100 document requested at 200, the raster is 208 high and
    // pixelsPerUnit becomes 208, which keeps the sprite 1 unit tall.
    if (IsSvg(path) && !t.isPlaceholder() && NativeSize(path, w, h) && std::max(w, h) > 0) {
        // World size follows the document (100 document pixels per unit), whatever the raster.
        s.pixelsPerUnit = 100.0f * std::max(t.width(), t.height()) / std::max(w, h);
    }
    return s;
}

void Assets::ReleaseUnused() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    Trim(c, kOlderBudgetBytes);
}

void Assets::ClearCache() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.textures.clear();
    c.files.clear();
    c.sizes.clear();
    c.reported.clear();
}

int Assets::cachedCount() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return static_cast<int>(c.textures.size());
}

}  // namespace engine
