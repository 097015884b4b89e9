// The shipped sounds: what tools/make_sounds.py writes, every clip the game names, small enough
// for a phone download (mono, 22.05 kHz, 16-bit; the menu's music a minute to a minute and a half).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cosmetics/sounds.h"
#include "engine/audio/audio.h"
#include "engine/audio/wav_file.h"
#include "engine/scene/content.h"

namespace {

namespace fs = std::filesystem;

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
        std::string bytes, error;
        ASSERT_TRUE(engine::Content::ReadText(clip, bytes, error)) << error;
        engine::WavFile wav;
        ASSERT_TRUE(engine::WavFile::Inspect(bytes, wav, error)) << error;
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_EQ(wav.bitsPerSample, 16);
        if (clip == Sounds::kMenuMusic) {
            // A minute or more, so the menu's music is not heard going round; no more than a
            // minute and a half, so the download stays small (about 4 MB at most).
            EXPECT_GE(wav.seconds(), 60.0);
            EXPECT_LE(wav.seconds(), 90.0);
        } else {
            EXPECT_GT(wav.seconds(), 0.02);
            EXPECT_LE(wav.seconds(), 1.0);
        }
    }
    // Past the last pitch step the chime repeats the top one.
    EXPECT_EQ(Sounds::PinClip(Sounds::kPinSteps + 3), Sounds::PinClip(Sounds::kPinSteps - 1));
    EXPECT_EQ(Sounds::PinClip(-1), Sounds::PinClip(0));
}

}  // namespace
