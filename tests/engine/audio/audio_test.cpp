// Audio: every request is recorded, with or without a device; music is one track that a switch
// pauses; the SDL device plays real clips and names a broken one once.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/audio/wav_file.h"
#include "engine/scene/content.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/read_file.h"

namespace {

using Kind = engine::AudioRecord::Kind;

// Audio is reached through static calls, so what one test asked for would still be on record in
// the next; the fixture therefore resets it on both sides of each test.
class AudioTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Audio::ResetForTests();
    }
    // Takes things down in the reverse order of SetUp: a device the test may have opened is closed
    // first, then the record is reset, and the engine fixture goes last.
    void TearDown() override {
        engine::Audio::Close();
        engine::Audio::ResetForTests();
        EngineTest::TearDown();
    }
    // Reduces the record to its sequence of kinds, so one comparison checks both the order and the
    // number of entries; a request that recorded something it should not have shows up as an extra
    // element.
    static std::vector<Kind> Kinds() {
        std::vector<Kind> out;
        for (const auto& r : engine::Audio::Record()) out.push_back(r.kind);
        return out;
    }
};

TEST_F(AudioTest, RecordsEveryRequestInOrderWithoutADevice) {
    engine::Audio::PlayEffect("sounds/grab.wav", 0.5f);
    Frames(2);
    engine::Audio::PlayMusic("sounds/menu_music.wav");
    engine::Audio::PlayMusic("sounds/menu_music.wav");  // already playing: left alone
    engine::Audio::StopMusic();
    engine::Audio::StopMusic();  // nothing playing: nothing to record

    auto record = engine::Audio::Record();
    // Five calls leave three entries, because the repeated play and the repeated stop add nothing.
    // It is an ASSERT because the lines below index into the record.
    ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Effect, Kind::Music, Kind::MusicStop}));
    EXPECT_EQ(record[0].clip, "sounds/grab.wav");
    EXPECT_FLOAT_EQ(record[0].volume, 0.5f);
    // The two frames run after the effect are what make this strictly less; without them both
    // requests could carry the same frame number.
    EXPECT_LT(record[0].frame, record[1].frame);
    for (const auto& r : record) EXPECT_FALSE(r.audible);
    EXPECT_EQ(engine::Audio::currentMusic(), "");
}

TEST_F(AudioTest, PauseIsASwitchAndATrackStartedWhilePausedStaysPaused) {
    engine::Audio::PauseMusic();
    // The second pause, like the second resume below, changes nothing and so must leave no entry.
    engine::Audio::PauseMusic();
    EXPECT_TRUE(engine::Audio::musicPaused());
    engine::Audio::PlayMusic("sounds/menu_music.wav");
    // Starting a track does not lift the pause; only ResumeMusic does.
    EXPECT_TRUE(engine::Audio::musicPaused());
    engine::Audio::ResumeMusic();
    engine::Audio::ResumeMusic();
    EXPECT_FALSE(engine::Audio::musicPaused());
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::MusicPause, Kind::Music, Kind::MusicResume}));
    EXPECT_EQ(engine::Audio::currentMusic(), "sounds/menu_music.wav");
}

TEST_F(AudioTest, DumpShowsTheStateAndThePlays) {
    engine::Audio::PlayMusic("sounds/menu_music.wav", 0.35f);
    engine::Audio::PauseMusic();
    engine::Audio::PlayEffect("sounds/tap.wav");
    nlohmann::ordered_json j = engine::Audio::ToJson();
    EXPECT_EQ(j["music"], "sounds/menu_music.wav");
    EXPECT_EQ(j["musicPaused"], true);
    ASSERT_EQ(j["plays"].size(), 3u);
    EXPECT_EQ(j["plays"][0]["kind"], "music");
    EXPECT_EQ(j["plays"][1]["kind"], "musicPause");
    // A pause concerns no clip of its own, so its clip is written as null even though a track is
    // current.
    EXPECT_TRUE(j["plays"][1]["clip"].is_null());
    EXPECT_EQ(j["plays"][2]["clip"], "sounds/tap.wav");
    for (const char* key : {"kind", "clip", "volume", "frame", "time", "audible"}) EXPECT_TRUE(j["plays"][2].contains(key)) << key;
}

TEST_F(AudioTest, SilentRunSaysSoOnce) {
    engine::Audio::OpenSilent("headless run");
    engine::Audio::OpenSilent("headless run");
    EXPECT_LE(log.Count("Audio: silent (headless run)"), 1u);  // once per process: an earlier test may already have said it
    EXPECT_FALSE(engine::Audio::deviceOpen());
}

// SDL's dummy audio driver (unless the environment names another): the real mixer path opens
// and decodes on any machine.
TEST_F(AudioTest, DevicePlaysContentClipsAndNamesABrokenOneOnce) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Opening can fail where no driver starts, and then there is no mixer to test, so the test is
    // skipped and not failed.
    if (!engine::Audio::Open()) GTEST_SKIP() << "no audio driver on this machine";
    engine::Audio::PlayEffect("sounds/grab.wav");
    engine::Audio::PlayEffect("sounds/missing.wav");
    engine::Audio::PlayEffect("sounds/missing.wav");
    // This path climbs out of the content folder. It is still recorded, but it must stay inaudible
    // and be named in the log just as a missing clip is.
    engine::Audio::PlayEffect("../outside.wav");
    engine::Audio::PlayMusic("sounds/menu_music.wav");
    auto record = engine::Audio::Record();
    ASSERT_EQ(record.size(), 5u);
    EXPECT_TRUE(record[0].audible);
    EXPECT_FALSE(record[1].audible);
    EXPECT_FALSE(record[3].audible);
    EXPECT_TRUE(record[4].audible);
    // Two requests for the missing clip are both on record, yet the log names it a single time.
    EXPECT_EQ(log.Count("'sounds/missing.wav'"), 1u);
    EXPECT_EQ(log.Count("'../outside.wav'"), 1u);
}

// A canonical header (RIFF, fmt, data) over `samples` bytes, the data chunk's size as given.
std::string Wav(uint32_t dataSize, const std::string& samples, uint16_t format = 1, const std::string& extraChunk = "") {
    // WAV numbers are stored low byte first: 22050 is 0x5622, so it becomes the bytes 0x22 0x56.
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    auto u32 = [&](uint32_t v) { return u16(static_cast<uint16_t>(v & 0xffff)) + u16(static_cast<uint16_t>(v >> 16)); };
    // Format tag, one channel, sample rate, bytes per second (22050 samples of 2 bytes is 44100),
    // bytes per sample frame, bits per sample: 16 bytes in all, the size written before it.
    std::string fmt = u16(format) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
    // The data size comes from the caller and not from samples.size(), so that a case can make the
    // header promise more than the bytes hold.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + extraChunk + "data" + u32(dataSize) + samples;
    // The RIFF size counts what follows it, from "WAVE" to the end, which is exactly the body.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

TEST(WavFileTest, OnlyAWholePlayableWavUnderTheLimitPasses) {
    const std::string grab = test_support::ReadFile(engine::Content::Path("sounds/grab.wav"));
    const std::string tone(2000, '\x10');
    // An odd-sized chunk before the samples is padded to an even length.
    const std::string list = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
    // The cuts fall at known places in a header of 12 bytes RIFF, 8 bytes chunk header and 16
    // bytes format. Keeping 30 bytes ends inside the format chunk, while keeping 36 ends right
    // after it, before any data chunk. In the too-large case the samples alone fill the limit, so
    // the header pushes the file over it.
    const struct Case {
        const char* name;
        std::string bytes;
        const char* why;  // empty: passes
    } cases[] = {
        {"shipped clip", grab, ""},
        {"a chunk before the samples", Wav(2000, tone, 1, list), ""},
        {"empty", "", "is empty"},
        {"not a WAV", "hello, world", "not a WAV file"},
        {"cut in the samples", grab.substr(0, grab.size() - 100), "is cut short: its header promises"},
        {"cut in the header", grab.substr(0, 30), "cut short (in its format chunk)"},
        {"no samples chunk", grab.substr(0, 36), "cut short (no data chunk)"},
        {"header promising far more", Wav(0x7fffffff, tone), "is cut short: its header promises 2147483647 bytes"},
        {"compressed samples", Wav(2000, tone, 2), "sample format the mixer cannot play"},
        {"no samples", Wav(0, ""), "holds no samples"},
        {"too large", Wav(engine::WavFile::kMaxBytes, std::string(engine::WavFile::kMaxBytes, '\0')), "is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::WavFile wav;
        std::string why;
        const bool ok = engine::WavFile::Inspect(c.bytes, wav, why);
        // Inspect must succeed exactly when the case expects no reason; a surprise failure prints
        // the reason it gave.
        EXPECT_EQ(ok, std::string(c.why).empty()) << why;
        if (!ok) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
    engine::WavFile wav;
    std::string why;
    ASSERT_TRUE(engine::WavFile::Inspect(grab, wav, why));
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 22050);
    // The header takes 44 bytes (12 RIFF, 24 format chunk, 8 data chunk header) and each sample 2,
    // so a file of 22094 bytes would last (22094 - 44) / 2 / 22050 = 0.5 seconds.
    EXPECT_NEAR(wav.seconds(), (grab.size() - 44) / 2.0 / 22050, 1e-6);
}

// A damaged clip in content: named once, the first time it is asked for, with or without a
// device, and never handed to the mixer (the record shows it was not heard).
TEST_F(AudioTest, ADamagedClipIsNamedOnceAndStaysSilent) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("pinstring_audio_" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    const std::string grab = test_support::ReadFile(engine::Content::Path("sounds/grab.wav"));
    // Half the file keeps the whole header but not all the samples it promises. The unnamed stream
    // closes at the end of the statement, so the bytes are on disk before Audio reads them.
    std::ofstream(root / "sounds/cut.wav", std::ios::binary) << grab.substr(0, grab.size() / 2);
    std::ofstream(root / "sounds/grab.wav", std::ios::binary) << grab;
    const std::string oldRoot = engine::Content::Root();
    engine::Content::SetRoot(root.string());
    for (bool device : {false, true}) {
        SCOPED_TRACE(device ? "device" : "no device");
        // The reset must also forget which clips were already named, since the second pass expects
        // the complaint again in a cleared log.
        engine::Audio::ResetForTests();
        log.Clear();
        if (device) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 0);
            if (!engine::Audio::Open()) continue;
        }
        engine::Audio::PlayEffect("sounds/cut.wav");
        engine::Audio::PlayEffect("sounds/cut.wav");
        // Effects and music share the one complaint: three requests for the clip, one line in the
        // log.
        engine::Audio::PlayMusic("sounds/cut.wav");
        engine::Audio::PlayEffect("sounds/grab.wav");
        EXPECT_EQ(log.Count("'sounds/cut.wav'"), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio: cannot play 'sounds/cut.wav': the file is cut short"));
        auto record = engine::Audio::Record();
        ASSERT_EQ(record.size(), 4u);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(record[i].audible);
        // The intact clip is the control: heard when there is a device, silent without one, and
        // never complained about.
        EXPECT_EQ(record[3].audible, device);
        EXPECT_EQ(log.Count("grab.wav"), 0u);
    }
    // The content root is shared by the whole process, so it is put back before the temporary
    // folder it points to is deleted.
    engine::Content::SetRoot(oldRoot);
    fs::remove_all(root);
}

// Looking for a device through ALSA on a machine without a sound card makes the ALSA library
// complain line after line; none of it may reach the terminal, and the log sums it up once.
TEST_F(AudioTest, AlsaComplaintsGoToTheLogNotTheTerminal) {
    namespace fs = std::filesystem;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because a later setenv may invalidate the text getenv points to; the
    // pointer itself then only tells whether the variable was set.
    const std::string oldDriver = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    const fs::path captured = fs::temp_directory_path() / ("pinstring_stderr_" + std::to_string(::getpid()));
    // The log's own echo goes to stderr too and would land in the captured file, so it is off
    // while capturing.
    engine::Log::SetEchoToStderr(false);
    // Flushing before the switch sends text already buffered to the real terminal and not into the
    // capture.
    std::fflush(stderr);
    // The capture works on descriptor 2 itself, so it also catches what a C library writes there
    // directly; this copy is what restores the terminal afterwards.
    const int saved = ::dup(2);
    const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 2);
    const bool opened = engine::Audio::Open();
    engine::Audio::Close();
    // Anything still buffered has to be flushed while descriptor 2 points at the file, or it would
    // escape the check.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(fd);
    ::close(saved);
    engine::Log::SetEchoToStderr(true);
    if (old) ::setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    const std::string terminal = test_support::ReadFile(captured);
    fs::remove(captured);
    EXPECT_EQ(terminal, "");
    // A machine with a sound card may open the device, so the summary line is checked only when
    // opening failed, and even then it may be absent.
    if (!opened) {
        EXPECT_LE(log.Count("ALSA reported"), 1u);
    }
}

}  // namespace
