// SetUpServices: the simulated channel plugin, its overlay and the back-key service at start-up.
#include "app/services_setup.h"

#include "app/player_options.h"
#include "cosmetics/back_button_service.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/simulated_ads_plugin.h"
#include "services/interstitial_pacing.h"
#include "services/services_config.h"
#include "services/simulated_ad_overlay.h"
#include "services/vela_wrapper.h"

namespace app {
namespace {

// Makes the persistent service objects once the first scene is in place.
class ServicesStartSystem : public engine::FrameSystem {
  public:
    int order() const override { return 30; }  // after scene operations, input and the network
    void BeginFrame() override {
        if (done_) return;
        done_ = true;
        BackButtonService::Instance();
        if (overlay_) Corvane::SimulatedAdOverlay::Install();
    }
    bool done_ = false;
    bool overlay_ = false;
};
ServicesStartSystem g_servicesStart;

}  // namespace

void SetUpServices(const PlayerOptions& options) {
    // A desktop player has no advertising network: the placeholder adverts show only when
    // asked for (--ads simulate or always).
    const std::string mode = options.ads.empty() ? "off" : options.ads;
    if (mode == "off") {
        engine::SimulatedAdsPlugin::Install({engine::SimulatedAdsMode::Off});
    } else {
        auto plugin = engine::SimulatedAdsPlugin::Install({engine::SimulatedAdsMode::Simulate});
        if (mode == "simulate")
            Corvane::InterstitialPacing::InstallOver(
                plugin, Corvane::ServicesConfig::Get().interstitialIntervalSeconds);
        g_servicesStart.overlay_ = true;
        // The plugin's thread is joined before the process ends.
        engine::Application::AddQuittingListener([] { engine::SimulatedAdsPlugin::Uninstall(); });
    }
    engine::Log::Info("Channel ads: " + mode);
    // The desktop build's choice for rewarded videos: no network serves them here (the SDK's
    // native half is absent), so a request is granted at once and hints and skips work.
    Corvane::VelaWrapper::GrantRewardedWithoutNetwork = true;
    g_servicesStart.done_ = false;
    engine::FrameLoop::Get().AddSystem(&g_servicesStart);
}

}  // namespace app
