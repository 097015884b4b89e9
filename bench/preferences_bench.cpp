// Preferences: what a frame that changed one value pays at its end (encode + crash-safe write).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace {

// The store a player has after a while: progress bits, skins, settings, the rate-us keys.
void FillTypicalStore() {
    using engine::Preferences;
    // The six level entries get 0x7FFF (32767) each, and the names below get 1, so the store mixes
    // fifteen integers with one string.
    for (int g = 0; g < 6; ++g) Preferences::SetInt("Level" + std::to_string(g), 0x7FFF);
    for (const char* k : {"Tutorial", "BoardSkin", "PinSkin", "StringSkin", "Vibrate", "Haptics",
                          "neverShow", "satisfactionPoints", "lastUpdatedVersion"})
        Preferences::SetInt(k, 1);
    Preferences::SetString("lastDisplayed", "2024-05-01 13:45:00");
}

void BM_FlushAfterOneChange(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    // mkdtemp overwrites the six trailing X characters in place, so the path must sit in a
    // writable string; afterwards dir holds the real folder name.
    std::string dir = std::filesystem::temp_directory_path() / "pinstring-bench-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Preferences::Open(dir + "/preferences.json");
    FillTypicalStore();
    // Saving the filled store before the loop keeps the cost of filling it out of the timed
    // flushes.
    engine::Preferences::Save();
    int i = 0;
    for (auto _ : state) {
        // Counting up gives successive iterations different values, so the flush that follows has
        // a change to write.
        engine::Preferences::SetInt("satisfactionPoints", ++i);
        engine::Preferences::FlushIfDirty();
    }
    engine::Preferences::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlushAfterOneChange)->Unit(benchmark::kMicrosecond);

// Times encoding alone, on a local map of eight values (six integers, a string and a float), with
// no file involved.
void BM_EncodeTypicalStore(benchmark::State& state) {
    engine::PreferenceMap values;
    for (int g = 0; g < 6; ++g) values["Level" + std::to_string(g)] = 0x7FFF;
    values["lastDisplayed"] = std::string("2024-05-01 13:45:00");
    values["volume"] = 0.8f;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Preferences::Encode(values));
}
BENCHMARK(BM_EncodeTypicalStore)->Unit(benchmark::kMicrosecond);

}  // namespace
