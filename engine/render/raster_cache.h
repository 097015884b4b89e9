// RasterCache: rasters of vector art kept on disk between sessions, so a session after the first
// starts with its art ready instead of rasterising it again. A raster is keyed by the file's
// content and the raster size; a file that does not match its key (other art, another size,
// damage, another version of this format) is rasterised again and replaced. The folder is
// bounded: past its budget the least recently used rasters go. Off until a folder is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RasterCache {
public:
    // The folder (created when needed) and its budget; an empty folder turns the cache off.
    static void SetFolder(const std::string& folder, size_t budgetBytes = kDefaultBudget);
    static bool enabled();
    static constexpr size_t kDefaultBudget = 64u * 1024 * 1024;
    // Rasters smaller than this many pixels are quicker to rasterise than to read back.
    static constexpr long kMinPixels = 128L * 128;

    static uint64_t Key(const std::string& fileBytes, int width, int height);
    // Premultiplied pixels of a stored raster; false when there is none that matches.
    static bool Load(uint64_t key, int width, int height, std::vector<uint32_t>& pixels, bool& opaque);
    static void Store(uint64_t key, int width, int height, const std::vector<uint32_t>& pixels, bool opaque);
};

}  // namespace engine
