// The menu's music loop: plays while the menu shows and the "Music" switch is on, stops for a
// level, and is paused by the SDK's music-pause event for as long as an advert shows.
#include "cosmetics/menu_music.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "sdk/contracts/location_mgr_attributes.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

using Corvane::Plugins::Vela::LocationMgrAttributes;
using Corvane::Plugins::Vela::VelaEventSystem;

class MenuMusicTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::Audio::ResetForTests();
        events = VelaEventSystem::Instance();
        ASSERT_NE(events, nullptr);
        menu = engine::GameObject::Create("UI");
        music = menu->AddComponent<MenuMusic>();
        Frames(40);  // past the start delay
    }
    void TearDown() override {
        engine::Audio::ResetForTests();
        ServicesTest::TearDown();
    }
    // An SDK advert's show or close, as the rewarded-video service announces it.
    void Advert(bool showing, const char* caller = "rewardedAds") {
        events->PauseGameMusicEventNotification(LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, showing, caller);
    }
    VelaEventSystem* events = nullptr;
    engine::GameObject* menu = nullptr;
    MenuMusic* music = nullptr;
};

TEST_F(MenuMusicTest, PlaysWithTheMenuAndStopsForALevel) {
    EXPECT_EQ(engine::Audio::currentMusic(), "sounds/menu_music.wav");
    menu->SetActive(false);  // the root hides the menu's UI while a level runs
    EXPECT_EQ(engine::Audio::currentMusic(), "");
    menu->SetActive(true);
    Frames(40);
    EXPECT_EQ(engine::Audio::currentMusic(), "sounds/menu_music.wav");
}

TEST_F(MenuMusicTest, AMenuPassedStraightThroughMakesNoSound) {
    menu->SetActive(false);
    engine::Audio::ResetForTests();
    menu->SetActive(true);
    Frames(3);
    menu->SetActive(false);
    Frames(60);
    EXPECT_TRUE(engine::Audio::Record().empty());
}

TEST_F(MenuMusicTest, TheMusicSwitchStopsAndRestartsIt) {
    engine::Preferences::SetInt("Music", 0);
    Frames(1);
    EXPECT_EQ(engine::Audio::currentMusic(), "");
    engine::Preferences::SetInt("Music", 1);
    Frames(1);  // the menu has long been up: at once
    EXPECT_EQ(engine::Audio::currentMusic(), "sounds/menu_music.wav");
}

TEST_F(MenuMusicTest, PausedWhileAnAdvertShows) {
    Advert(true);
    EXPECT_TRUE(engine::Audio::musicPaused());
    Frames(30);
    EXPECT_TRUE(engine::Audio::musicPaused());
    EXPECT_EQ(engine::Audio::currentMusic(), "sounds/menu_music.wav");
    Advert(false);
    EXPECT_FALSE(engine::Audio::musicPaused());

    // Two holders (a splash over a video): the music waits for the last to let go.
    Advert(true, "rewardedAds");
    Advert(true, "splash");
    Advert(false, "rewardedAds");
    EXPECT_TRUE(engine::Audio::musicPaused());
    Advert(false, "splash");
    EXPECT_FALSE(engine::Audio::musicPaused());

    std::vector<engine::AudioRecord::Kind> kinds;
    for (const auto& r : engine::Audio::Record()) kinds.push_back(r.kind);
    using K = engine::AudioRecord::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Music, K::MusicPause, K::MusicResume, K::MusicPause, K::MusicResume}));
}

TEST_F(MenuMusicTest, AnAdvertDuringALevelHoldsTheMusicThatComesBack) {
    menu->SetActive(false);
    Advert(true);
    menu->SetActive(true);
    Frames(40);
    EXPECT_EQ(engine::Audio::currentMusic(), "sounds/menu_music.wav");
    EXPECT_TRUE(engine::Audio::musicPaused());
    Advert(false);
    EXPECT_FALSE(engine::Audio::musicPaused());
}

}  // namespace
}  // namespace servicestest
