// The shipped sounds: what tools/make_sounds.py writes, every clip the game names, small enough
// for a phone download (mono, 22.05 kHz, the music loop at most 15 seconds).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cosmetics/sounds.h"
#include "engine/audio/audio.h"
#include "engine/scene/content.h"

namespace {

namespace fs = std::filesystem;

struct WavInfo {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    double seconds = 0;
};

// The canonical 44-byte header the tool writes.
WavInfo ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> h(44);
    WavInfo info;
    if (!in.read(reinterpret_cast<char*>(h.data()), 44)) return info;
    auto u16 = [&](int at) { return h[at] | (h[at + 1] << 8); };
    auto u32 = [&](int at) { return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
    if (std::string(h.begin(), h.begin() + 4) != "RIFF" || std::string(h.begin() + 8, h.begin() + 12) != "WAVE") return info;
    info.channels = u16(22);
    info.rate = static_cast<int>(u32(24));
    const int bytesPerFrame = u16(32);
    info.seconds = bytesPerFrame > 0 ? static_cast<double>(u32(40)) / bytesPerFrame / info.rate : 0;
    info.ok = true;
    return info;
}

TEST(SoundContentTest, TheToolWroteTheShippedClips) {
    const std::string cmd =
        "python3 " + (fs::path(PINSTRING_SOURCE_DIR) / "tools/make_sounds.py").string() + " --check > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/make_sounds.py";
}

TEST(SoundContentTest, EveryClipTheGameNamesIsASmallMonoWav) {
    std::vector<std::string> clips = {"sounds/grab.wav", "sounds/dock.wav", "sounds/wrong_dock.wav", "sounds/return.wav", "sounds/win.wav",
                                      "sounds/tap.wav", Sounds::kMenuMusic};
    for (int step = 0; step < Sounds::kPinSteps; ++step) clips.push_back(Sounds::PinClip(step));
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        WavInfo wav = ReadWav(engine::Content::Path(clip));
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_GT(wav.seconds, 0.02);
        EXPECT_LE(wav.seconds, clip == Sounds::kMenuMusic ? 15.0 : 1.0);
    }
    // Past the last pitch step the chime repeats the top one.
    EXPECT_EQ(Sounds::PinClip(Sounds::kPinSteps + 3), Sounds::PinClip(Sounds::kPinSteps - 1));
    EXPECT_EQ(Sounds::PinClip(-1), Sounds::PinClip(0));
}

}  // namespace
