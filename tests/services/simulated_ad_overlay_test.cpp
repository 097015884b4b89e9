// The desktop plugin's placeholder advert on screen: the overlay follows it, a tap anywhere closes
// it (and does not reach the game underneath), and the back key closes it too.
#include "services/simulated_ad_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    // Frames until `done` holds (the plugin answers from its own thread).
    template <class F>
    bool FramesUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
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

}  // namespace
}  // namespace servicestest
