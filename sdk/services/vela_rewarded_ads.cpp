// VelaRewardedAds: platform choice, the music pause around a show and the debug stand-in.
#include "sdk/services/vela_rewarded_ads.h"

#include <stdexcept>

#include "sdk/contracts/location_mgr_attributes.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_rewarded_ads.h"
#include "sdk/services/host_editor_vela_rewarded_ads.h"
#include "sdk/services/iphone_vela_rewarded_ads.h"
#include "sdk/services/vela_mgr_lookup.h"
#include "sdk/services/vela_rewarded_ads_buttons.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

namespace {

// Chooses the platform implementation at construction, pauses the music around ShowAd and, in
// debug mode, lets the on-screen simulator fill in. The implementation is asked first each time;
// the simulator counts only when it says no and debug mode is on. The simulator's two public flags
// answer the readiness and playing queries.
constexpr const char* kMusicCaller = "rewardedAds";

// FindVelaMgr turns a failing manager into null, so a missing manager reads as debug mode off
// instead of throwing into the ad calls.
bool DebugMode() {
    VelaMgr* mgr = FindVelaMgr();
    return mgr && mgr->DebugMode();
}

void PauseMusic(bool pause) {
    if (VelaEventSystem* events = VelaEventSystem::Instance())
        events->PauseGameMusicEventNotification(
            LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, pause, kMusicCaller);
}

}  // namespace

VelaRewardedAds::VelaRewardedAds(IVelaServiceManager* sm) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaRewardedAds>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaRewardedAds>();
            break;
        case VelaPlatformFamily::Android:
            _impl =
                std::make_unique<AndroidVelaRewardedAds>(sm ? sm->GetImplementation() : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            // Throwing here keeps an object with a null _impl from existing; the methods below use
            // _impl without a test.
            throw std::runtime_error("Platform not supported for AppShelf.");
    }
}

VelaRewardedAds::~VelaRewardedAds() = default;

bool VelaRewardedAds::ShowAd() {
    // The simulator goes up before the implementation's ShowAd runs, and does not replace that
    // call: the returned result is still the implementation's own.
    if (!_impl->IsAdReady() && DebugMode()) {
        if (VelaRewardedAdsButtons* simulator = VelaRewardedAdsButtons::Instance())
            simulator->Show();
    }
    PauseMusic(true);
    bool result = _impl->ShowAd();
    // A show that failed has no ad whose close could end the pause, so it is ended here.
    if (!result) PauseMusic(false);
    return result;
}

bool VelaRewardedAds::IsAdReady() {
    if (_impl->IsAdReady()) return true;
    // Tested before Instance() is called, so the simulator is not touched outside debug mode.
    if (!DebugMode()) return false;
    VelaRewardedAdsButtons* simulator = VelaRewardedAdsButtons::Instance();
    return simulator && simulator->_adIsReady;
}

bool VelaRewardedAds::IsAdPlaying() {
    if (_impl->IsAdPlaying()) return true;
    if (!DebugMode()) return false;
    VelaRewardedAdsButtons* simulator = VelaRewardedAdsButtons::Instance();
    // The simulator sets this flag in its Show and clears it when its ad is closed.
    return simulator && simulator->_adIsPlaying;
}

}  // namespace Corvane::Plugins::Vela
