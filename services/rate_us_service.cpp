// RateUsService: the prompt decision.
#include "services/rate_us_service.h"

#include "engine/platform/application.h"
#include "flow/game_manager.h"
#include "services/rate_us_popup.h"
#include "services/vela_wrapper.h"

namespace Corvane {

// RequestRateUs first asks ShouldShowRateUs, then splits by platform: Android gets the game's
// popup, others the facade. DidSeePopup is set only on the Android path, so elsewhere it does not
// limit repeated requests.
bool RateUsService::ShouldShowRateUs() {
    const auto platform = engine::Application::platform;
    if (platform == engine::RuntimePlatform::IPhonePlayer ||
        platform == engine::RuntimePlatform::OSXEditor)
        return true;
    if (DidSeePopup) return false;
    return VelaWrapper::Instance()->RequestRateUsLargeSatisfactionPoint();
}

void RateUsService::RequestRateUs() {
    if (!ShouldShowRateUs()) return;
    if (engine::Application::platform != engine::RuntimePlatform::Android) {
        VelaWrapper::Instance()->RequestRateUs(false);
        return;
    }
    if (DidSeePopup) return;
    // Set before opening, so the run's single chance is used up even when the scene has no popup
    // to show.
    DidSeePopup = true;
    if (GameManager* root = GameManager::Instance()) {
        root->ShowRateUs();
    } else {
        RateUsPopup::ShowPopup();  // a scene played without the main scene's root
    }
}

}  // namespace Corvane
