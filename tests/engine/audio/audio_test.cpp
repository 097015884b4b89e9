// Audio: every request is recorded, with or without a device; music is one track that a switch
// pauses; the SDL device plays real clips and names a broken one once.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "tests/support/engine_fixture.h"

namespace {

using Kind = engine::AudioRecord::Kind;

// Audio keeps its record, current track and pause switch in static state, so it is reset before
// and after each test. TearDown closes the device first, which matters for the one test that opens
// it; the others run with none and check only what was recorded.
class AudioTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Audio::ResetForTests();
    }
    void TearDown() override {
        engine::Audio::Close();
        engine::Audio::ResetForTests();
        EngineTest::TearDown();
    }
    static std::vector<Kind> Kinds() {
        std::vector<Kind> out;
        for (const auto& r : engine::Audio::Record()) out.push_back(r.kind);
        return out;
    }
};

TEST_F(AudioTest, RecordsEveryRequestInOrderWithoutADevice) {
    engine::Audio::PlayEffect("sounds/grab.wav", 0.5f);
    // Moves the frame counter on, so that the effect and the music carry different frame numbers.
    Frames(2);
    engine::Audio::PlayMusic("sounds/menu_music.wav");
    engine::Audio::PlayMusic("sounds/menu_music.wav");  // already playing: left alone
    engine::Audio::StopMusic();
    engine::Audio::StopMusic();  // nothing playing: nothing to record

    auto record = engine::Audio::Record();
    // Five calls leave three entries: a request that changes nothing, such as starting the track
    // already playing or stopping silence, is not recorded.
    ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Effect, Kind::Music, Kind::MusicStop}));
    EXPECT_EQ(record[0].clip, "sounds/grab.wav");
    EXPECT_FLOAT_EQ(record[0].volume, 0.5f);
    EXPECT_LT(record[0].frame, record[1].frame);
    // A request is logged whether or not it can be heard; without a device it is merely marked as
    // not audible.
    for (const auto& r : record) EXPECT_FALSE(r.audible);
    EXPECT_EQ(engine::Audio::currentMusic(), "");
}

TEST_F(AudioTest, PauseIsASwitchAndATrackStartedWhilePausedStaysPaused) {
    engine::Audio::PauseMusic();
    engine::Audio::PauseMusic();
    EXPECT_TRUE(engine::Audio::musicPaused());
    // Starting a track does not lift the pause, so music switched off stays off when another
    // screen asks for its own track.
    engine::Audio::PlayMusic("sounds/menu_music.wav");
    EXPECT_TRUE(engine::Audio::musicPaused());
    engine::Audio::ResumeMusic();
    engine::Audio::ResumeMusic();
    EXPECT_FALSE(engine::Audio::musicPaused());
    // The second pause and the second resume change nothing and leave no entry, since the pause is
    // a flag and not a counter.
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
    // "plays" holds every recorded kind, the pause included, so its size is not the number of
    // sounds.
    ASSERT_EQ(j["plays"].size(), 3u);
    EXPECT_EQ(j["plays"][0]["kind"], "music");
    EXPECT_EQ(j["plays"][1]["kind"], "musicPause");
    // A pause belongs to no clip, and the dump says so with null instead of an empty text.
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
    // A machine without a usable driver skips the test; that is no failure of the mixer code.
    if (!engine::Audio::Open()) GTEST_SKIP() << "no audio driver on this machine";
    engine::Audio::PlayEffect("sounds/grab.wav");
    engine::Audio::PlayEffect("sounds/missing.wav");
    engine::Audio::PlayEffect("sounds/missing.wav");
    // A path that climbs out of the content directory is not played, and it gets its own message.
    engine::Audio::PlayEffect("../outside.wav");
    engine::Audio::PlayMusic("sounds/menu_music.wav");
    auto record = engine::Audio::Record();
    // Requests that fail are still recorded, one entry per call; only the repeated log message is
    // held back, as the counts below show.
    ASSERT_EQ(record.size(), 5u);
    EXPECT_TRUE(record[0].audible);
    EXPECT_FALSE(record[1].audible);
    EXPECT_FALSE(record[3].audible);
    EXPECT_TRUE(record[4].audible);
    EXPECT_EQ(log.Count("'sounds/missing.wav'"), 1u);
    EXPECT_EQ(log.Count("'../outside.wav'"), 1u);
}

}  // namespace
