// The desktop plugin's placeholder advert on screen: the overlay follows it, a tap anywhere closes
// it (and does not reach the game underneath), and the back key closes it too.
#include "services/simulated_ad_overlay.h"

#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/platform/simulated_ads_plugin.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/ads_manager_info.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

class SimulatedAdOverlayTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        plugin_ = engine::SimulatedAdsPlugin::Install({engine::SimulatedAdsMode::Simulate, 60.0});
        overlay_ = Corvane::SimulatedAdOverlay::Install();
        ASSERT_NE(overlay_, nullptr);
        bridge_ = Corvane::AdsManagerInfo::Instance();
    }
    void TearDown() override {
        engine::SimulatedAdsPlugin::Uninstall();
        ServicesTest::TearDown();
    }
    // Frames until `done` holds, at most `limit` (the plugin acts at the start of a frame).
    template <class F>
    bool FramesUntil(F done, int limit = 10) {
        for (int i = 0; i < limit && !done(); ++i) Frames(1);
        return done();
    }
    bool PanelShown() const {
        return overlay_->panel.get() && overlay_->panel->activeInHierarchy();
    }

    std::shared_ptr<engine::SimulatedAdsPlugin> plugin_;
    Corvane::SimulatedAdOverlay* overlay_ = nullptr;
    Corvane::AdsManagerInfo* bridge_ = nullptr;
};

TEST_F(SimulatedAdOverlayTest, ATapAnywhereClosesTheAdvertAndNotTheGameBelow) {
    // A game button under the overlay, filling the screen.
    engine::GameObject* canvas = engine::GameObject::Create("GameCanvas");
    engine::RectTransform::Ensure(canvas);
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* play = engine::GameObject::Create("Play", canvas->transform());
    auto* rect = engine::RectTransform::Ensure(play);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    play->AddComponent<engine::Image>();
    int gameClicks = 0;
    play->AddComponent<engine::Button>()->onClick.AddListener([&] { ++gameClicks; });

    int rewarded = 0;
    bridge_->AddInsertScreenAds([&] { ++rewarded; });
    ASSERT_TRUE(FramesUntil([&] { return PanelShown(); }));
    EXPECT_EQ(overlay_->kind->text, "interstitial");

    const engine::Vec2 centre{engine::Screen::width / 2.0f, engine::Screen::height / 2.0f};
    engine::Input::QueuePointerDown(centre);
    Frames(1);
    engine::Input::QueuePointerUp(centre);
    ASSERT_TRUE(FramesUntil([&] { return rewarded == 1; }));
    EXPECT_TRUE(FramesUntil([&] { return !PanelShown(); }));
    EXPECT_EQ(gameClicks, 0);

    // With the advert gone the same tap reaches the game.
    engine::Input::QueuePointerDown(centre);
    Frames(1);
    engine::Input::QueuePointerUp(centre);
    Frames(2);
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(SimulatedAdOverlayTest, TheBackKeyClosesTheAdvertFirst) {
    auto* prompt = engine::GameObject::Create("QuitPopUp")->AddComponent<QuitPopUp>();
    prompt->gameObject()->SetActive(false);
    bridge_->PlayAdsVideo([] {});
    ASSERT_TRUE(FramesUntil([&] { return PanelShown(); }));
    EXPECT_EQ(overlay_->kind->text, "rewarded video");
    engine::Input::QueueKeyTap(engine::KeyCode::Escape);
    EXPECT_TRUE(FramesUntil([&] { return !PanelShown(); }));
    EXPECT_FALSE(prompt->gameObject()->activeSelf());
    EXPECT_TRUE(BackButtonService::Instance()->handlers().empty());
}

// The scenario command a screenshot follows: `ad-wait` ends once the advert is on screen, and
// when none comes it says so instead of passing quietly.
TEST_F(SimulatedAdOverlayTest, AdWaitEndsOnceTheOverlayShowsTheAdvert) {
    struct Case {
        const char* what;
        engine::SimulatedAdsMode mode;
        bool shown;
    };
    const Case cases[] = {{"an advert comes up", engine::SimulatedAdsMode::Simulate, true},
                          {"the plugin shows none", engine::SimulatedAdsMode::Fail, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode != plugin_->settings().mode) {
            // A new plugin, and a bridge that hands it its listener.
            engine::SimulatedAdsPlugin::Uninstall();
            plugin_ = engine::SimulatedAdsPlugin::Install({c.mode, 60.0});
            engine::Object::Destroy(bridge_->gameObject());
            Frames(1);
            bridge_ = Corvane::AdsManagerInfo::Instance();
        }
        log.Clear();
        app::ScriptRunner runner;
        runner.LoadText("ad-request interstitial\nad-wait 30\n");
        int frames = 0;
        app::ScriptRunner::Status status;
        while ((status = runner.Step()) == app::ScriptRunner::Status::Running && frames < 600) {
            Frames(1);
            ++frames;
        }
        // A wait that runs out fails the script, naming its line.
        EXPECT_EQ(status, c.shown ? app::ScriptRunner::Status::Finished : app::ScriptRunner::Status::Failed);
        EXPECT_EQ(runner.error(), c.shown ? "" : "line 2: ad-wait: no advert came up within 30 frames");
        EXPECT_EQ(PanelShown(), c.shown);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error,
                               "ad-wait: no advert came up within 30 frames"),
                  !c.shown);
        if (c.shown) {
            EXPECT_GE(frames, 1);  // the frame that drew it ran
        } else {
            EXPECT_EQ(frames, 30);
        }
        if (plugin_->currentAd()) {
            Corvane::SimulatedAdOverlay::CloseAd();
            FramesUntil([&] { return !PanelShown(); });
        }
    }
}

}  // namespace
}  // namespace servicestest
