// The asset cache: textures by (path, raster size), missing art as a logged placeholder.
#include "engine/render/assets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/image_io.h"
#include "engine/scene/content.h"

namespace engine {
namespace {

// Rasters nothing but the cache holds (art of screens and levels no longer shown), kept for a
// quick return: the least recently used go first past this many bytes.
constexpr size_t kUnusedBudgetBytes = 24u * 1024 * 1024;
// Of those, large ones (backdrops, pictures) are kept only for the screen last left, the one
// the player goes back to (the menu, while a level is played): a large raster let go more than
// a few frames before the newest large one was is dropped whatever the budget.
constexpr size_t kLargeRasterBytes = 1u << 20;
constexpr int kScreenFrames = 10;

struct Entry {
    Texture texture;
    int lastFrame = 0;         // the frame it was last asked for in, or was seen rasterised in
    long lastUse = 0;          // the order it was asked in
    bool rasterised = false;   // seen with its pixels
};

struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, Entry> textures;
    std::map<std::string, std::string> files;  // file bytes, so re-rasterising does not re-read
    struct Size {
        bool ok = false;
        int width = 0, height = 0;
    };
    std::map<std::string, Size> sizes;         // native sizes by path, read once
    std::set<std::string> reported;            // paths already logged as missing or broken
    long clock = 0;
};

Cache& TheCache() {
    static Cache c;
    return c;
}

bool IsSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

size_t RasterBytes(const Texture& t) {
    // Art not rasterised yet holds no pixels.
    return t.pendingDecode() ? 0 : static_cast<size_t>(t.width()) * t.height() * 4;
}

// Drops rasters only the cache holds: large ones of screens left before the last one, then the
// least recently used until those left take no more than the budget. Textures something still
// draws (a sprite, a frame's command list) stay, and so does what was asked for or rasterised in
// this frame or the one before (art laid out, or prepared ahead for a frame about to be drawn,
// which nothing holds yet) and art not rasterised yet (it holds no pixels).
void Trim(Cache& c, size_t budget) {
    using It = std::map<std::pair<std::string, int>, Entry>::iterator;
    std::vector<It> unused;
    size_t bytes = 0;
    const int recent = Time::frameCount - 1;
    int newestLarge = INT_MIN;
    for (auto it = c.textures.begin(); it != c.textures.end(); ++it) {
        Entry& e = it->second;
        const size_t b = RasterBytes(e.texture);
        if (b > 0 && !e.rasterised) {
            e.rasterised = true;  // just rasterised: as good as asked for now
            e.lastFrame = std::max(e.lastFrame, Time::frameCount);
        }
        if (e.texture.useCount() != 1 || b == 0) continue;
        bytes += b;
        if (b >= kLargeRasterBytes) newestLarge = std::max(newestLarge, e.lastFrame);
        if (e.lastFrame < recent) unused.push_back(it);
    }
    std::sort(unused.begin(), unused.end(), [](It a, It b) {
        if (a->second.lastFrame != b->second.lastFrame) return a->second.lastFrame < b->second.lastFrame;
        return a->second.lastUse < b->second.lastUse;
    });
    for (It it : unused) {
        const size_t b = RasterBytes(it->second.texture);
        const bool older = b >= kLargeRasterBytes && it->second.lastFrame < newestLarge - kScreenFrames;
        if (!older && bytes <= budget) continue;
        bytes -= b;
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
    int step = pixelSize <= 128 ? 4 : pixelSize <= 512 ? 16 : 32;
    int r = (pixelSize + step - 1) / step * step;
    return std::min(r, 8192);
}

Texture Assets::LoadTexture(const std::string& path, int pixelSize) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    bool svg = IsSvg(path);
    int size = svg ? RoundRasterSize(pixelSize) : 0;
    auto key = std::make_pair(path, size);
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
        t = svg ? DecodeSvgOnUse(bytes, path, size, error) : DecodeImage(bytes, path, error);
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
    Trim(c, kUnusedBudgetBytes);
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
    if (IsSvg(path) && !t.isPlaceholder() && NativeSize(path, w, h) && std::max(w, h) > 0) {
        // World size follows the document (100 document pixels per unit), whatever the raster.
        s.pixelsPerUnit = 100.0f * std::max(t.width(), t.height()) / std::max(w, h);
    }
    return s;
}

void Assets::ReleaseUnused() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    Trim(c, kUnusedBudgetBytes);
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
