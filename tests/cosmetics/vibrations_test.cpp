// Haptics entry point: the "Vibrate" gate, the level-complete "Haptics" gate, the iPhone-only
// generator set-up, and the end-screen hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "cosmetics/game_end_haptic.h"
#include "cosmetics/vibrations.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preferences.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::HapticTypes;

// Each test gets its own preferences file and an empty haptic record, so the gates are judged only
// by which plays were recorded. Preferences, Haptics, Vibrations and the platform value are all
// static and outlive a test, which is why they are reset on the way in and the platform is put
// back on the way out.
class VibrationsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("pinstring_vibrations_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::Preferences::Open((dir_ / "preferences.json").string());
        // A directory left by an interrupted run with the same process id could still hold stored
        // switches; the tests count on starting with none.
        engine::Preferences::DeleteAll();
        engine::Haptics::ClearRecord();
        engine::Haptics::ReleaseFeedbackGenerators();
        // Vibrations remembers its iPhone answer, so one test's platform would otherwise leak into
        // the next.
        Vibrations::ResetForTests();
        platform_ = engine::Application::platform;
    }
    void TearDown() override {
        engine::Application::platform = platform_;
        Vibrations::ResetForTests();
        // The store is closed before its directory is deleted, so it is done with the file by
        // then.
        engine::Preferences::Close();
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    // The four uses in the game: pin lit, handle docked, haptics switched on, level completed.
    static std::vector<HapticTypes> PlayTheFourUses() {
        // Clearing here lets a test call this helper several times and get only the plays of the
        // latest call.
        engine::Haptics::ClearRecord();
        Vibrations::LightVibration();
        Vibrations::HeavyVibration();
        if (Vibrations::Enabled()) Vibrations::HeavyVibration();  // the settings' confirmation tap
        Vibrations::LevelCompleteVibration();
        std::vector<HapticTypes> out;
        for (auto& r : engine::Haptics::Record()) out.push_back(r.type);
        return out;
    }
    static std::vector<HapticTypes> Played() {
        std::vector<HapticTypes> out;
        for (auto& r : engine::Haptics::Record()) out.push_back(r.type);
        return out;
    }
    std::filesystem::path dir_;
    engine::RuntimePlatform platform_{};
};

// A missing "Vibrate" and a missing "Haptics" both count as on, so a fresh install plays all four.
TEST_F(VibrationsTest, WithNoStoredPreferencesEveryUsePlays) {
    EXPECT_TRUE(Vibrations::Enabled());
    EXPECT_EQ(PlayTheFourUses(), (std::vector<HapticTypes>{HapticTypes::LightImpact, HapticTypes::HeavyImpact,
                                                           HapticTypes::HeavyImpact, HapticTypes::Success}));
}

// The gate compares with exactly 1 and does not test for non-zero: 2 and -1 are off, just like 0.
TEST_F(VibrationsTest, OnlyAStoredOneCountsAsOn) {
    struct Case {
        int stored;
        bool on;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto& c : cases) {
        // Written straight to the preferences because SetEnabled takes a bool and could not store
        // 2 or -1.
        engine::Preferences::SetInt("Vibrate", c.stored);
        EXPECT_EQ(Vibrations::Enabled(), c.on) << c.stored;
        engine::Haptics::ClearRecord();
        Vibrations::LightVibration();
        Vibrations::MediumVibration();
        Vibrations::HeavyVibration();
        Vibrations::FailureVibration();
        Vibrations::SelectionVibration();
        Vibrations::SuccessVibration();
        Vibrations::WarningVibration();
        EXPECT_EQ(engine::Haptics::PlayCount(), c.on ? 7u : 0u) << c.stored;
    }
}

TEST_F(VibrationsTest, EachKindGoesOutWithoutTheLongVibrationFallBack) {
    Vibrations::LightVibration();
    Vibrations::MediumVibration();
    Vibrations::HeavyVibration();
    Vibrations::FailureVibration();
    Vibrations::SelectionVibration();
    Vibrations::SuccessVibration();
    Vibrations::WarningVibration();
    EXPECT_EQ(Played(), (std::vector<HapticTypes>{HapticTypes::LightImpact, HapticTypes::MediumImpact,
                                                  HapticTypes::HeavyImpact, HapticTypes::Failure, HapticTypes::Selection,
                                                  HapticTypes::Success, HapticTypes::Warning}));
    for (auto& r : engine::Haptics::Record()) EXPECT_FALSE(r.fallbackToVibrate);
}

TEST_F(VibrationsTest, SwitchingHapticsWritesTheSwitchAndConfirmsOnlyWhenOn) {
    Vibrations::SetEnabled(false);
    // The default of -5 is neither switch value, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(engine::Preferences::GetInt("Vibrate", -5), 0);
    EXPECT_TRUE(PlayTheFourUses().empty());
    Vibrations::SetEnabled(true);
    EXPECT_EQ(engine::Preferences::GetInt("Vibrate", -5), 1);
    EXPECT_EQ(PlayTheFourUses().size(), 4u);
}

TEST_F(VibrationsTest, StoredHapticsOtherThanOneSilencesOnlyTheLevelComplete) {
    // "Vibrate" is still absent and so on; only the fourth use, the Success haptic, drops out of
    // the list.
    engine::Preferences::SetInt("Haptics", 0);
    EXPECT_EQ(PlayTheFourUses(), (std::vector<HapticTypes>{HapticTypes::LightImpact, HapticTypes::HeavyImpact,
                                                           HapticTypes::HeavyImpact}));
    engine::Preferences::SetInt("Haptics", 1);
    engine::Preferences::SetInt("Vibrate", 0);
    EXPECT_TRUE(PlayTheFourUses().empty());  // the level-complete haptic still needs "Vibrate"
}

TEST_F(VibrationsTest, FeedbackGeneratorsArePreparedOnAnIphoneOnly) {
    engine::Application::platform = engine::RuntimePlatform::Android;
    Vibrations::InitIphoneHaptic();
    EXPECT_FALSE(engine::Haptics::feedbackGeneratorsReady());
    // Without this the answer settled under Android would stand, and the iPhone half would not be
    // tested.
    Vibrations::ResetForTests();
    engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
    engine::Preferences::SetInt("Vibrate", 0);  // not gated by the switch
    Vibrations::InitIphoneHaptic();
    EXPECT_TRUE(Vibrations::isIphone());
    EXPECT_TRUE(engine::Haptics::feedbackGeneratorsReady());
    // Decided once: a later change of platform does not change the answer.
    engine::Application::platform = engine::RuntimePlatform::Android;
    EXPECT_TRUE(Vibrations::isIphone());
}

TEST_F(VibrationsTest, EndScreenHookPlaysNothing) {
    engine::GameObject* go = engine::GameObject::Create("EndScreen");
    go->AddComponent<GameEndHaptic>();
    // A true result shows that the message found a receiver, so the zero count below means the
    // hook ran silently and not that the call was lost.
    EXPECT_TRUE(go->SendMessage("DoVibration"));
    EXPECT_EQ(engine::Haptics::PlayCount(), 0u);
}

}  // namespace
