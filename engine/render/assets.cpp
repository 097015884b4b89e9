// The asset cache: textures by (path, raster size), missing art as a logged placeholder.
#include "engine/render/assets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/scene/content.h"

namespace engine {
namespace {

// Serves textures from one process-wide cache guarded by a single mutex, and builds sprites on top
// of them. A request is reduced to a path and rounded size, looked up, and on a miss read,
// decoded, charged against this budget and stored; then textures nobody else holds are evicted if
// the total is too high. File bytes and native sizes are kept beside the textures, so another
// raster size of the same art needs no new read. The helpers that take a Cache expect the caller
// to hold its mutex.
constexpr size_t kBudgetBytes = 256u * 1024 * 1024;

struct Entry {
    Texture texture;
    size_t bytes = 0;
    long lastUse = 0;
};

struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, Entry> textures;
    // Not counted in the budget and not touched by Trim; ClearCache empties it.
    std::map<std::string, std::string> files;  // file bytes, so re-rasterising does not re-read
    struct Size {
        bool ok = false;
        int width = 0, height = 0;
    };
    std::map<std::string, Size> sizes;         // native sizes by path, read once
    std::set<std::string> reported;            // paths already logged as missing or broken
    size_t bytes = 0;
    // Goes up on every hit and every store, so a larger lastUse means more recently used.
    long clock = 0;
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

// Drops textures only the cache holds, least recently used first, until under budget.
void Trim(Cache& c) {
    while (c.bytes > kBudgetBytes) {
        auto victim = c.textures.end();
        // A use count of 1 is the cache's own handle. Evicting a texture that is still held would
        // free no memory and would make the next request load a second copy.
        for (auto it = c.textures.begin(); it != c.textures.end(); ++it)
            if (it->second.texture.useCount() == 1 && (victim == c.textures.end() || it->second.lastUse < victim->second.lastUse))
                victim = it;
        // Everything left is in use, so the cache stays over budget until a later load trims
        // again.
        if (victim == c.textures.end()) return;
        c.bytes -= victim->second.bytes;
        c.textures.erase(victim);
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
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    bool svg = IsSvg(path);
    // Other images ignore the requested size, so they share one entry under size 0.
    int size = svg ? RoundRasterSize(pixelSize) : 0;
    auto key = std::make_pair(path, size);
    auto it = c.textures.find(key);
    if (it != c.textures.end()) {
        it->second.lastUse = ++c.clock;
        return it->second.texture;
    }
    std::string bytes, error;
    Texture t;
    if (path.empty()) {
        error = "no path";
    } else if (ReadFile(c, path, bytes, error)) {
        t = svg ? DecodeSvgOnUse(bytes, path, size, error) : DecodeImage(bytes, path, false, 0, error);
    }
    if (!t.valid()) {
        // Reported by path, not by key, so broken art requested at several sizes logs one error.
        if (c.reported.insert(path).second)
            Log::Error("Cannot load texture '" + path + "': " + (error.empty() ? "unreadable" : error));
        t = Texture::Placeholder(path, size > 0 ? std::min(size, 256) : 64);
    }
    Entry e;
    e.texture = t;
    // Four bytes per pixel, so a 1024 x 1024 texture is charged 4 MiB. SVG art is charged in full
    // here even though its pixels are made on first use.
    e.bytes = static_cast<size_t>(t.width()) * t.height() * 4;
    e.lastUse = ++c.clock;
    c.bytes += e.bytes;
    // A placeholder is stored like a real texture, so repeated requests do not retry the load
    // while the entry remains.
    c.textures[key] = e;
    // The new texture cannot be the victim, because t and e still hold it.
    Trim(c);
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

void Assets::ClearCache() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.textures.clear();
    c.files.clear();
    c.sizes.clear();
    c.reported.clear();
    c.bytes = 0;
}

int Assets::cachedCount() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return static_cast<int>(c.textures.size());
}

}  // namespace engine
