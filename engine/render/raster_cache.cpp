// RasterCache: one file per raster, "<key>.raster": a header (magic, format version, key, size,
// opacity) and the pixels. Written to a temporary name and renamed, so a reader never sees half
// a file; reading touches the file's time, which is what the least-recently-used trim goes by.
#include "engine/render/raster_cache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'P', 'S', 'R', 'C'};
constexpr uint32_t kVersion = 1;

struct Header {
    char magic[4];
    uint32_t version;
    uint64_t key;
    int32_t width, height;
    uint32_t opaque;
    uint32_t reserved;
};

struct State {
    std::mutex mutex;      // the settings below
    std::mutex trimMutex;  // one trim at a time; a store that finds one running skips its own
    std::string folder;
    size_t budget = RasterCache::kDefaultBudget;
    bool warned = false;
    std::atomic<unsigned> serial{0};  // names of files being written
};

State& S() {
    static State s;
    return s;
}

std::string PathOf(const std::string& folder, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
    return folder + "/" + name;
}

// Oldest first until the folder fits its budget.
void Trim(const std::string& folder, size_t budget) {
    std::error_code ec;
    struct File {
        fs::path path;
        fs::file_time_type time;
        uintmax_t size;
    };
    std::vector<File> files;
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".raster") continue;
        std::error_code e1, e2;
        uintmax_t size = e.file_size(e1);
        auto time = e.last_write_time(e2);
        if (e1 || e2) continue;
        files.push_back({e.path(), time, size});
        total += size;
    }
    if (total <= budget) return;
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.time < b.time; });
    for (const File& f : files) {
        if (total <= budget) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

}  // namespace

void RasterCache::SetFolder(const std::string& folder, size_t budgetBytes) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
    s.budget = budgetBytes;
    s.warned = false;
}

bool RasterCache::enabled() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.folder.empty();
}

uint64_t RasterCache::Key(const std::string& bytes, int width, int height) {
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    };
    mix(bytes.data(), bytes.size());
    mix(&width, sizeof width);
    mix(&height, sizeof height);
    return h;
}

bool RasterCache::Load(uint64_t key, int width, int height, std::vector<uint32_t>& pixels, bool& opaque) {
    std::string folder;
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        folder = s.folder;
    }
    if (folder.empty() || width <= 0 || height <= 0) return false;
    const std::string path = PathOf(folder, key);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    Header h{};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    bool ok = std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, 4) == 0 && h.version == kVersion &&
              h.key == key && h.width == width && h.height == height;
    if (ok) {
        pixels.resize(count);
        ok = std::fread(pixels.data(), sizeof(uint32_t), count, f) == count && std::fgetc(f) == EOF;
    }
    std::fclose(f);
    if (!ok) {
        pixels.clear();
        return false;  // rasterised again and stored over it
    }
    opaque = h.opaque != 0;
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return true;
}

void RasterCache::Store(uint64_t key, int width, int height, const std::vector<uint32_t>& pixels, bool opaque) {
    State& s = S();
    std::string folder;
    size_t budget = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        folder = s.folder;
        budget = s.budget;
    }
    if (folder.empty() || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    // Written without holding the settings: a large raster stored by a worker keeps no other
    // thread (the frame's) from reading or storing its own meanwhile.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = PathOf(folder, key), temp = path + "." + std::to_string(s.serial.fetch_add(1)) + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        Header h{};
        std::memcpy(h.magic, kMagic, 4);
        h.version = kVersion;
        h.key = key;
        h.width = width;
        h.height = height;
        h.opaque = opaque ? 1 : 0;
        ok = std::fwrite(&h, sizeof h, 1, f) == 1 &&
             std::fwrite(pixels.data(), sizeof(uint32_t), pixels.size(), f) == pixels.size();
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.warned) Log::Warning("Rasters cannot be kept in '" + folder + "': art is rasterised every session");
        s.warned = true;
        return;
    }
    std::unique_lock<std::mutex> trimming(s.trimMutex, std::try_to_lock);
    if (trimming) Trim(folder, budget);
}

}  // namespace engine
