// Haptics: the play record and its JSON, and the SDL rumble seam with and without SDL's
// game-controller subsystem.
#include "engine/platform/haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/platform/sdl_rumble.h"

namespace engine {
namespace {

// Makes haptic plays at hand-set clock values and reads them back as records, as a count and as
// JSON. A play adds an entry stamped with the current Time, so a test sets the clock first and
// plays afterwards. The record and the clock are static and outlive a test, which is why the
// fixture resets both before and after each one. The last test also brings SDL's game-controller
// subsystem up and down, and needs SDL not to be running when it begins.
class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Haptics::ClearRecord();
    }
    void TearDown() override {
        Haptics::ClearRecord();
        Haptics::ReleaseFeedbackGenerators();
        Time::Reset();
    }
};

TEST_F(HapticsTest, RecordsEveryPlayWithItsFrameAndTime) {
    Haptics::Play(HapticTypes::LightImpact);
    // No frame loop runs here, so the clock moves only by these assignments: the first play stays
    // at frame 0, the second must read back as frame 12 at 0.2 s.
    Time::frameCount = 12;
    Time::time = 0.2f;
    Haptics::Play(HapticTypes::Success, true);
    Haptics::Play(HapticTypes::LightImpact);

    std::vector<HapticRecord> record = Haptics::Record();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].type, HapticTypes::LightImpact);
    EXPECT_EQ(record[0].frame, 0);
    EXPECT_EQ(record[1].type, HapticTypes::Success);
    EXPECT_TRUE(record[1].fallbackToVibrate);
    EXPECT_FALSE(record[0].fallbackToVibrate);
    EXPECT_EQ(record[1].frame, 12);
    EXPECT_FLOAT_EQ(record[1].time, 0.2f);
    EXPECT_EQ(Haptics::PlayCount(), 3u);

    Haptics::ClearRecord();
    EXPECT_TRUE(Haptics::Record().empty());
}

TEST_F(HapticsTest, JsonListsThePlays) {
    Haptics::InitFeedbackGenerators();
    Time::frameCount = 3;
    Haptics::Play(HapticTypes::HeavyImpact);
    const nlohmann::ordered_json j = Haptics::ToJson();
    // The dumped text is compared, so the order of the keys counts as well as their values;
    // ordered_json keeps insertion order where plain json would sort them.
    EXPECT_EQ(j.dump(),
              R"({"feedbackGeneratorsReady":true,"plays":[{"type":"HeavyImpact","frame":3,)"
              R"("time":0.0,"fallbackToVibrate":false,"controllers":0}]})");
}

TEST_F(HapticsTest, EveryKindHasItsName) {
    const std::pair<HapticTypes, const char*> kinds[] = {
        {HapticTypes::Selection, "Selection"},     {HapticTypes::Success, "Success"},
        {HapticTypes::Warning, "Warning"},         {HapticTypes::Failure, "Failure"},
        {HapticTypes::LightImpact, "LightImpact"}, {HapticTypes::MediumImpact, "MediumImpact"},
        {HapticTypes::HeavyImpact, "HeavyImpact"},
    };
    for (auto [type, name] : kinds) {
        EXPECT_STREQ(HapticTypeName(type), name);
        Haptics::Play(type);
    }
    EXPECT_EQ(Haptics::PlayCount(), std::size(kinds));
}

TEST_F(HapticsTest, RecordStaysBounded) {
    Haptics::Play(HapticTypes::Warning);
    // One Warning and then kRecordLimit Selections is one play too many, so the Warning alone has
    // to drop out.
    for (size_t i = 0; i < Haptics::kRecordLimit; ++i) Haptics::Play(HapticTypes::Selection);
    std::vector<HapticRecord> record = Haptics::Record();
    ASSERT_EQ(record.size(), Haptics::kRecordLimit);
    EXPECT_EQ(record.front().type, HapticTypes::Selection);  // the oldest went first
}

TEST_F(HapticsTest, RumbleNeedsTheGameControllerSubsystemAndStartsNothingElse) {
    // SDL_WasInit(0) returns the mask of every running subsystem, so 0 means none is up.
    ASSERT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(RumbleGameControllers(1, 1, 10), 0);
    Haptics::Play(HapticTypes::HeavyImpact);
    EXPECT_EQ(SDL_WasInit(0), 0u);  // haptics never start SDL

    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        GTEST_SKIP() << "no game-controller subsystem here: " << SDL_GetError();
    }
    // Whatever controllers this machine has, playing is safe and video stays off.
    const int controllers = SDL_NumJoysticks();
    Haptics::Play(HapticTypes::LightImpact);
    // An upper bound only, since a joystick that SDL lists need not be one that can rumble.
    EXPECT_LE(Haptics::Record().back().controllers, controllers);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The controllers are closed while their subsystem is still up, before the two quit calls take
    // it down.
    CloseRumbleControllers();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
    Haptics::Play(HapticTypes::LightImpact);  // after SDL is gone: nothing to rumble, no crash
    EXPECT_EQ(Haptics::Record().back().controllers, 0);
}

}  // namespace
}  // namespace engine
