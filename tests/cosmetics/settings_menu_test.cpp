// The settings screen: opening and closing (by its button or the back key) each ask the channel
// for an interstitial; the haptics switch, its picture, its confirmation haptic and its saved
// value; the consent question of the screen's companion.
#include "cosmetics/settings_menu.h"

#include <gtest/gtest.h>

#include "cosmetics/settings_ui.h"
#include "cosmetics/vibrations.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/ui/image.h"
#include "services/ads_manager_info.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

class SettingsMenuTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::Haptics::ClearRecord();
        // The channel plugin's activity, recording the commands the bridge sends.
        auto activity = std::make_shared<engine::JavaInstance>("test.Activity");
        activity->DefineMethod("setListener",
                               [](const engine::JavaArgs&) { return engine::JavaValue{}; });
        activity->DefineMethod("receiveHostMessage", [this](const engine::JavaArgs& a) {
            commands_.push_back(engine::JavaArg<std::string>(a, 0, "receiveHostMessage"));
            return engine::JavaValue{};
        });
        engine::JavaClassDefinition player;
        player.staticFields[Corvane::AdsManagerInfo::kCurrentActivity] = [activity] {
            return engine::JavaValue(engine::JavaObject(activity));
        };
        engine::JavaRegistry::Register(Corvane::AdsManagerInfo::kPlayerClass, std::move(player));
    }
    // The screens as a main scene would hold them; the settings screen starts hidden.
    SettingsMenu* MakeSettings() {
        mainMenu_ = engine::GameObject::Create("MainMenu");
        screen_ = engine::GameObject::Create("Settings");
        screen_->SetActive(false);
        auto* settings = screen_->AddComponent<SettingsMenu>();
        settings->settingsMenu = screen_;
        settings->mainMenu = mainMenu_;
        engine::GameObject* picture = engine::GameObject::Create("Haptics", screen_->transform());
        settings->hapticsImage = picture->AddComponent<engine::Image>();
        off_ = engine::GameObject::Create("Off", picture->transform());
        settings->offHaptics = off_;
        settings->offColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
        return settings;
    }
    int Interstitials() const {
        int n = 0;
        for (const auto& c : commands_) n += c == R"({"cmd":"7"})";
        return n;
    }
    int StoredVibrate() {
        // What the file holds, read back as the next run would.
        const std::string path = engine::Preferences::path();
        engine::Preferences::Close();
        engine::Preferences::Open(path);
        return engine::Preferences::GetInt("Vibrate", -1);
    }
    std::vector<std::string> commands_;
    engine::GameObject* mainMenu_ = nullptr;
    engine::GameObject* screen_ = nullptr;
    engine::GameObject* off_ = nullptr;
};

TEST_F(SettingsMenuTest, OpeningAndClosingEachAskForAnInterstitial) {
    SettingsMenu* settings = MakeSettings();
    settings->ToggleSettings(true);
    EXPECT_TRUE(screen_->activeSelf());
    EXPECT_FALSE(mainMenu_->activeSelf());
    EXPECT_EQ(Interstitials(), 1);
    settings->ToggleSettings(false);
    EXPECT_FALSE(screen_->activeSelf());
    EXPECT_TRUE(mainMenu_->activeSelf());
    EXPECT_EQ(Interstitials(), 2);
    settings->ToggleSettings(true);
    engine::Input::QueueKeyTap(engine::KeyCode::Escape);  // closing by the back key
    Frames(1);
    EXPECT_FALSE(screen_->activeSelf());
    EXPECT_EQ(Interstitials(), 4);
    EXPECT_EQ(log.Count("ShowSetting-----------"), 4u);
}

TEST_F(SettingsMenuTest, TheSwitchShowsTheStoredStateWhenTheScreenFirstRuns) {
    struct Case {
        int stored;  // -1: no key (haptics default on)
        bool on;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        if (c.stored >= 0) engine::Preferences::SetInt("Vibrate", c.stored);
        SettingsMenu* settings = MakeSettings();
        settings->ToggleSettings(true);
        Frames(1);
        EXPECT_EQ(settings->hapticsImage->color,
                  c.on ? engine::Color::white() : settings->offColor);
        EXPECT_EQ(off_->activeSelf(), !c.on);
    }
}

TEST_F(SettingsMenuTest, ToggleHapticsFlipsSavesAndConfirmsOnlyWhenSwitchingOn) {
    SettingsMenu* settings = MakeSettings();
    settings->ToggleSettings(true);
    Frames(1);
    ASSERT_TRUE(Vibrations::Enabled());

    settings->ToggleHaptics();  // off
    EXPECT_FALSE(Vibrations::Enabled());
    EXPECT_EQ(settings->hapticsImage->color, settings->offColor);
    EXPECT_TRUE(off_->activeSelf());
    EXPECT_EQ(engine::Haptics::PlayCount(), 0u);
    EXPECT_FALSE(engine::Preferences::dirty());  // saved at once, not at the end of the frame
    EXPECT_EQ(StoredVibrate(), 0);

    settings->ToggleHaptics();  // on
    EXPECT_TRUE(Vibrations::Enabled());
    EXPECT_EQ(settings->hapticsImage->color, engine::Color::white());
    EXPECT_FALSE(off_->activeSelf());
    auto record = engine::Haptics::Record();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].type, engine::HapticTypes::HeavyImpact);
    EXPECT_EQ(StoredVibrate(), 1);
}

TEST_F(SettingsMenuTest, TheCompanionAsksTheConsentServiceOnceWhenThereIsOne) {
    engine::GameObject::Create("NoConsent")->AddComponent<SettingsUI>();  // absent: nothing asked
    FakeConsent consent;
    source().consent = &consent;
    UseFakes();
    engine::GameObject::Create("SettingsUI")->AddComponent<SettingsUI>();
    EXPECT_EQ(consent.privacyQuestions, 1);
}

}  // namespace
}  // namespace servicestest
