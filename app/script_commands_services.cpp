// Script commands and the state-dump section of the game services: the placeholder advert
// ("ad-request", "ad-wait", "ad-close") and "services" (facade flags, channel switches, the advert
// on screen, the back-key handlers).
#include <memory>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "app/state_dump.h"
#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/simulated_ads_plugin.h"
#include "services/ads_manager_info.h"
#include "services/const.h"
#include "services/network_check.h"
#include "services/simulated_ad_overlay.h"
#include "services/vela_wrapper.h"

namespace app {
namespace {

using Args = std::vector<std::string>;

engine::Json ServicesSection() {
    engine::Json j = engine::Json::object();
    if (Corvane::VelaWrapper* w = Corvane::VelaWrapper::InstanceIfAny()) {
        j["velaReady"] = w->IsVelaReady();
        j["billingReady"] = w->IsBillingReady();
        j["connected"] = w->networkCheck() && w->networkCheck()->HasInternetConnection();
    }
    j["debugDisableAd"] = Corvane::VelaWrapper::DebugDisableAd;
    j["grantRewardedWithoutNetwork"] = Corvane::VelaWrapper::GrantRewardedWithoutNetwork;
    j["switches"] = {{"adShow", Corvane::Const::adShow},
                     {"permanent_banner", Corvane::Const::permanent_banner},
                     {"forceToExit", Corvane::Const::forceToExit},
                     {"autoVedio", Corvane::Const::autoVedio}};
    auto plugin = engine::SimulatedAdsPlugin::Installed();
    engine::Json ads = engine::Json::object();
    ads["installed"] = plugin != nullptr;
    if (plugin) {
        auto ad = plugin->currentAd();
        ads["current"] =
            ad ? engine::Json{{"cmd", ad->cmd}, {"kind", ad->kind}} : engine::Json(nullptr);
        ads["banner"] = plugin->bannerVisible();
        ads["commands"] = plugin->receivedMessages();
        ads["replies"] = plugin->sentReplies();
    }
    j["ads"] = ads;
    engine::Json handlers = engine::Json::array();
    if (BackButtonService* service = BackButtonService::InstanceIfAny())
        for (IBackButtonHandler* h : service->handlers())
            handlers.push_back(BackButtonService::HandlerText(h));
    j["backHandlers"] = handlers;
    return j;
}

// An advert is up and the last frame drew it: the overlay (when there is one) shows its panel.
// The overlay follows the plugin in its Update, so the frame after the advert came up draws it.
bool AdvertDrawn() {
    auto plugin = engine::SimulatedAdsPlugin::Installed();
    if (!plugin || !plugin->currentAd()) return false;
    auto* overlay = engine::World::Get().FindObjectOfType<Corvane::SimulatedAdOverlay>(true);
    if (!overlay) return true;
    engine::GameObject* panel = overlay->panel.get();
    return panel && panel->activeInHierarchy();
}

struct ServicesCommands {
    ServicesCommands() {
        StateDump::AddSection("services", [] { return ServicesSection(); });

        // ad-wait [FRAMES]: waits until a placeholder advert is up and drawn by the overlay
        // (default at most 600 frames), so a screenshot right after shows it. On a timeout the
        // script goes on with the error "ad-wait: no advert came up within N frames" logged.
        ScriptRunner::RegisterCommand(
            "ad-wait", [](const Args& a, ScriptRunner& r, std::string& e) {
                int frames = 600;
                if (a.size() > 1 || (a.size() == 1 && !ScriptRunner::ParseInt(a[0], frames, e)) ||
                    frames < 0) {
                    if (e.empty()) e = "usage: ad-wait [FRAMES]";
                    return false;
                }
                if (!engine::SimulatedAdsPlugin::Installed()) {
                    e = "no channel ads plugin (run with --ads simulate or always)";
                    return false;
                }
                auto left = std::make_shared<int>(frames);
                r.SetActivity([left, frames, &r] {
                    if (AdvertDrawn()) return true;
                    if ((*left)-- > 0) return false;
                    std::string error = "ad-wait: no advert came up within " + std::to_string(frames) + " frames";
                    engine::Log::Error(error);
                    r.Fail(error);
                    return true;
                });
                return true;
            });

        // ad-request interstitial|video|banner|nobanner: sends the channel command the game would.
        ScriptRunner::RegisterCommand(
            "ad-request", [](const Args& a, ScriptRunner&, std::string& e) {
                Corvane::AdsManagerInfo* bridge = Corvane::AdsManagerInfo::Instance();
                const std::string what = a.size() == 1 ? a[0] : "";
                if (what == "interstitial")
                    bridge->AddInsertScreenAds([] {});
                else if (what == "video")
                    bridge->PlayAdsVideo([] {});
                else if (what == "banner")
                    bridge->ShowBanner([] {});
                else if (what == "nobanner")
                    bridge->HideBanner([] {});
                else {
                    e = "usage: ad-request interstitial|video|banner|nobanner";
                    return false;
                }
                return true;
            });

        // ad-debug on|off: the facade's advertisement debug switch, as the development build's
        // debug button flips it (rewarded videos then count as watched at once).
        ScriptRunner::RegisterCommand("ad-debug", [](const Args& a, ScriptRunner&, std::string& e) {
            if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) {
                e = "usage: ad-debug on|off";
                return false;
            }
            Corvane::VelaWrapper::SetDebugMode(a[0] == "on");
            return true;
        });

        // ad-close: closes the advert on screen, as a tap on it does.
        ScriptRunner::RegisterCommand("ad-close", [](const Args& a, ScriptRunner&, std::string& e) {
            if (!a.empty()) {
                e = "usage: ad-close";
                return false;
            }
            if (!Corvane::SimulatedAdOverlay::CloseAd()) {
                e = "no advert is up";
                return false;
            }
            return true;
        });
    }
};
ServicesCommands g_servicesCommands;

}  // namespace
}  // namespace app
