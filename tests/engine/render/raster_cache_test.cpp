// The disk cache of rasters: what was stored comes back exactly, anything that does not match
// its key (other art, another size, a damaged file) is refused, and the folder keeps to its
// budget by dropping the least recently used.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/raster_cache.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("pinstring-rasters-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        RasterCache::SetFolder(folder.string());
    }
    void TearDown() override {
        RasterCache::SetFolder("");
        fs::remove_all(folder);
    }
    static std::vector<uint32_t> Pixels(int n, uint32_t seed) {
        std::vector<uint32_t> v(static_cast<size_t>(n));
        for (uint32_t& p : v) p = seed = seed * 1664525u + 1013904223u;
        return v;
    }
    fs::path folder;
};

TEST_F(RasterCacheTest, StoredRastersComeBackAndMismatchesAreRefused) {
    const std::string art = "<svg width='200' height='100'/>";
    const uint64_t key = RasterCache::Key(art, 200, 100);
    const std::vector<uint32_t> px = Pixels(200 * 100, 7);
    RasterCache::Store(key, 200, 100, px, true);

    std::vector<uint32_t> got;
    bool opaque = false;
    ASSERT_TRUE(RasterCache::Load(key, 200, 100, got, opaque));
    EXPECT_EQ(got, px);
    EXPECT_TRUE(opaque);

    // The key follows the content and the size.
    EXPECT_NE(RasterCache::Key(art + " ", 200, 100), key);
    EXPECT_NE(RasterCache::Key(art, 100, 200), key);
    EXPECT_FALSE(RasterCache::Load(key, 100, 200, got, opaque));  // same key, other size
    EXPECT_FALSE(RasterCache::Load(key + 1, 200, 100, got, opaque));
    EXPECT_TRUE(got.empty());

    // A damaged file (cut short) is refused, and a new store replaces it.
    const fs::path file = *fs::directory_iterator(folder);
    fs::resize_file(file, fs::file_size(file) / 2);
    EXPECT_FALSE(RasterCache::Load(key, 200, 100, got, opaque));
    RasterCache::Store(key, 200, 100, px, false);
    ASSERT_TRUE(RasterCache::Load(key, 200, 100, got, opaque));
    EXPECT_EQ(got, px);
    EXPECT_FALSE(opaque);
}

TEST_F(RasterCacheTest, TheFolderKeepsToItsBudgetDroppingTheLeastRecentlyUsed) {
    const size_t rasterBytes = 256 * 256 * 4;
    RasterCache::SetFolder(folder.string(), rasterBytes * 3 + 1024);
    const std::vector<uint32_t> px = Pixels(256 * 256, 3);
    std::vector<uint32_t> got;
    bool opaque = false;
    for (uint64_t key = 1; key <= 3; ++key) RasterCache::Store(key, 256, 256, px, false);
    // Raster 2 is the oldest, then 3; raster 1 is read again, which makes it the newest.
    auto age = [&](uint64_t key, int hours) {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(std::to_string(key) + ".raster") != std::string::npos)
                fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    age(1, 3);
    age(2, 2);
    age(3, 1);
    ASSERT_TRUE(RasterCache::Load(1, 256, 256, got, opaque));
    RasterCache::Store(4, 256, 256, px, false);  // one over the budget: the oldest goes
    EXPECT_TRUE(RasterCache::Load(1, 256, 256, got, opaque));
    EXPECT_FALSE(RasterCache::Load(2, 256, 256, got, opaque));
    EXPECT_TRUE(RasterCache::Load(3, 256, 256, got, opaque));
    EXPECT_TRUE(RasterCache::Load(4, 256, 256, got, opaque));
}

TEST_F(RasterCacheTest, OffWithoutAFolder) {
    RasterCache::SetFolder("");
    EXPECT_FALSE(RasterCache::enabled());
    RasterCache::Store(9, 256, 256, Pixels(256 * 256, 1), false);
    std::vector<uint32_t> got;
    bool opaque = false;
    EXPECT_FALSE(RasterCache::Load(9, 256, 256, got, opaque));
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
