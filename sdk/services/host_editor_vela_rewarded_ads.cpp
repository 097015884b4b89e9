// HostEditorVelaRewardedAds: the simulated show and close.
#include "sdk/services/host_editor_vela_rewarded_ads.h"

#include "engine/core/log.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_mgr_lookup.h"
#include "sdk/services/vela_rewarded_ads_buttons.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

namespace {
// Simulates a rewarded video as a show and a later close. ShowAd subscribes to the event system's
// close event, hides an active banner, marks the ad as playing and opens the simulator; OnAdClosed
// reverses this when the event arrives. The _events handle also records whether the object is
// subscribed, and both the close and the destructor end the subscription through Unsubscribe.
IVelaBanners* Banners() {
    VelaMgr* mgr = FindVelaMgr();
    return mgr ? mgr->GetBannersService() : nullptr;
}
}  // namespace

HostEditorVelaRewardedAds::~HostEditorVelaRewardedAds() {
    Unsubscribe();
}

bool HostEditorVelaRewardedAds::Setup() {
    engine::Log::Info("HostEditorVelaRewardedAds::Setup ");
    return true;
}

bool HostEditorVelaRewardedAds::ShowAd() {
    engine::Log::Info("HostEditorVelaRewardedAds::ShowAd");
    // A live handle means the listener is already registered, so showing again before the close
    // does not add it twice.
    if (!_events.alive()) {
        if (VelaEventSystem* events = VelaEventSystem::Instance()) {
            events->onRewardedAdDidClosedWithResultEvent.AddListener(
                this, &HostEditorVelaRewardedAds::OnAdClosed);
            _events = events;
        }
    }
    if (IVelaBanners* banners = Banners()) {
        _isBannerWasShown = banners->IsActive();
        if (_isBannerWasShown) banners->Hide();
    }
    // Set before the simulator opens, so that a close raised from inside Show would not be
    // overwritten afterwards.
    _isPlaying = true;
    if (VelaRewardedAdsButtons* simulator = VelaRewardedAdsButtons::Instance()) simulator->Show();
    return true;
}

void HostEditorVelaRewardedAds::OnAdClosed(bool rewarded) {
    Unsubscribe();
    engine::Log::Info(std::string("HostEditorVelaRewardedAds::adClosed ! rewarded: ") +
                      BoolText(rewarded));
    if (_isBannerWasShown) {
        if (IVelaBanners* banners = Banners()) banners->Show();
    }
    _isPlaying = false;
}

void HostEditorVelaRewardedAds::Unsubscribe() {
    // Null when there was no subscription or the event system is gone, in which case there is
    // nothing to remove.
    VelaEventSystem* events = _events.get();
    _events = nullptr;
    if (events)
        events->onRewardedAdDidClosedWithResultEvent.RemoveListener(
            this, &HostEditorVelaRewardedAds::OnAdClosed);
}

bool HostEditorVelaRewardedAds::IsAdReady() {
    engine::Log::Info("HostEditorVelaRewardedAds::IsAdReady");
    return true;
}

bool HostEditorVelaRewardedAds::IsAdPlaying() {
    engine::Log::Info(std::string("HostEditorVelaRewardedAds::IsAdPlaying ") +
                      BoolText(_isPlaying));
    return _isPlaying;
}

void HostEditorVelaRewardedAds::velaStartedEvent() {
    engine::Log::Info("HostEditorVelaRewardedAds velaStartedEvent");
}

}  // namespace Corvane::Plugins::Vela
