// Vela: creation and set-up, the event subscriptions, the guarded operations and the location and
// purchase algorithms.
#include "sdk/facade/vela.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_ptr.h"
#include "engine/scene/component_registry.h"
#include "sdk/contracts/analytics_targets.h"
#include "sdk/contracts/i_vela_analytics.h"
#include "sdk/contracts/i_vela_banners.h"
#include "sdk/contracts/i_vela_billing.h"
#include "sdk/contracts/i_vela_game_level_data.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/i_vela_rate_us.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "sdk/contracts/i_vela_share.h"
#include "sdk/contracts/i_vela_social.h"
#include "sdk/contracts/vela_location.h"
#include "sdk/core/vela_mgr.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/services/vela_mgr_lookup.h"

namespace Corvane::Plugins::Vela {

namespace {

// The first facade, as a handle so a destroyed one reads as none, and whether there ever was one:
// the once-per-run rule outlives the facade itself.
engine::ObjectPtr<Vela> g_instance;
bool g_instanceWasSet = false;

// LogTimedEvent sends to these two targets joined as bits. Its callers cannot choose agents,
// unlike those of LogEvent, who pass their own mask.
constexpr int64_t kTimedEventTargets =
    AnalyticsTargets::ANALYTICS_TARGET_FLURRY | AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA;

// Shared report for an operation whose service is absent. It only logs, so each caller must still
// return by itself, with false, null or nothing.
void GuardError(const std::string& text) {
    engine::Log::Error(text);
}

// Takes a VelaMgr getter as a member pointer, so the manager lookup and its null check stand in
// one place. Null means either no manager or a manager without that service, and the callers treat
// both alike. The service is looked up anew on each call and never cached here, so a service that
// appears or goes away later is noticed.
template <class Service>
Service* Get(Service* (VelaMgr::*getter)()) {
    VelaMgr* mgr = FindVelaMgr();
    return mgr ? (mgr->*getter)() : nullptr;
}

// A null location is simply not the session start. The test for a value must come first, because
// dereferencing an empty optional is undefined.
bool IsSessionStart(const NullableString& location) {
    return location && *location == VelaLocation::sessionStart;
}

}  // namespace

// Null before the first Awake and after the facade is destroyed. It is not null after a failed
// Setup: Awake records the facade first, so having an instance does not prove that the services
// exist.
IVela* Vela::Instance() {
    return g_instance.get();
}

// Both must be cleared: with the flag left set, the next facade would destroy itself in Awake.
// Destroy a live facade before calling this, since OnDestroy unsubscribes only while g_instance
// still points to it.
void Vela::ResetForTests() {
    g_instance = nullptr;
    g_instanceWasSet = false;
}

// Turns a location without a name into an empty optional. The check is needed because building a
// string from a null char pointer is undefined.
NullableString Vela::InterstitialLocationToString(InterstitialLocation location) {
    const char* name = InterstitialLocationName(location);
    return name ? NullableString(name) : std::nullopt;
}

// --- creation and tear-down ------------------------------------------------------------------

void Vela::Awake() {
    // A later facade removes its whole game object and returns before it subscribes or sets
    // anything up. This also holds after the first one is gone, because the flag stays set while
    // the handle reads as none.
    if (g_instanceWasSet) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // The facade has to outlive scene changes, as the flag set below would keep a new scene from
    // replacing it.
    engine::Object::DontDestroyOnLoad(gameObject());
    g_instance = this;
    g_instanceWasSet = true;

    VelaMgr* mgr = FindVelaMgr();
    // On failure the facade stays registered but hears no events, and neither billing nor social
    // is started. Nothing tries again, because a second facade is turned away above.
    if (!mgr || !mgr->Setup(std::nullopt, std::nullopt)) {
        engine::Log::Error("Vela failed to initialize.");
        return;
    }
    // Subscribing comes before billing, social and AppIsReady are started, so that a purchase or
    // login result raised during those calls already finds its handler.
    SubscribeToVelaEvents();
    // Billing and social are optional here: a missing one is skipped without a log entry, and the
    // set-up goes on.
    if (IVelaBilling* billing = mgr->GetBilling()) billing->InitBilling();
    if (IVelaSocial* social = mgr->GetSocial()) social->Init();
    mgr->AppIsReady();
}

void Vela::OnDestroy() {
    // A duplicate turned away by Awake fails this test. It never subscribed, so it has nothing to
    // take back.
    if (g_instance.get() == this) UnsubscribeFromVelaEvents();
}

void Vela::SubscribeToVelaEvents() {
    VelaEventSystem* events = VelaEventSystem::Instance();
    // A live _events handle means the listeners are already in place, so a repeated call adds no
    // second set and no event is handled twice. Once that event system is destroyed, the handle no
    // longer blocks a new subscription.
    if (!events || _events.alive()) return;
    // Each listener added here needs its twin in UnsubscribeFromVelaEvents, with the same event
    // and method. Otherwise the event would keep an entry for this facade after its OnDestroy.
    events->onVelaReady.AddListener(this, &Vela::OnVelaReady);
    events->onResumeEvent.AddListener(this, &Vela::OnResumeEvent);
    events->pauseGameMusicEvent.AddListener(this, &Vela::OnPauseGameMusicEvent);
    events->onLocationLoadedEvent.AddListener(this, &Vela::OnLocationLoadedEvent);
    events->onLocationFailedEvent.AddListener(this, &Vela::OnLocationFailedEvent);
    events->onClosedEvent.AddListener(this, &Vela::OnClosedEvent);
    events->onRewardedAdDidClosedWithResultEvent.AddListener(
        this, &Vela::OnRewardedAdDidClosedWithResultEvent);
    events->onRewardedAdIsReadyEvent.AddListener(this, &Vela::OnRewardedAdIsReadyEvent);
    events->onRewardedAdIsNotReadyEvent.AddListener(this, &Vela::OnRewardedAdIsNotReadyEvent);
    events->onBillingPurchased.AddListener(this, &Vela::OnBillingPurchased);
    events->onSocialAuthenticate.AddListener(this, &Vela::OnSocialLoggedIn);
    _events = events;
}

void Vela::UnsubscribeFromVelaEvents() {
    // Uses the system recorded when subscribing, not VelaEventSystem::Instance(), so the listeners
    // are removed from the object that holds them. If that object is already destroyed, its events
    // went with it and nothing is left to remove. Clearing the handle first makes a second call
    // return early.
    VelaEventSystem* events = _events.get();
    _events = nullptr;
    if (!events) return;
    events->onVelaReady.RemoveListener(this, &Vela::OnVelaReady);
    events->onResumeEvent.RemoveListener(this, &Vela::OnResumeEvent);
    events->pauseGameMusicEvent.RemoveListener(this, &Vela::OnPauseGameMusicEvent);
    events->onLocationLoadedEvent.RemoveListener(this, &Vela::OnLocationLoadedEvent);
    events->onLocationFailedEvent.RemoveListener(this, &Vela::OnLocationFailedEvent);
    events->onClosedEvent.RemoveListener(this, &Vela::OnClosedEvent);
    events->onRewardedAdDidClosedWithResultEvent.RemoveListener(
        this, &Vela::OnRewardedAdDidClosedWithResultEvent);
    events->onRewardedAdIsReadyEvent.RemoveListener(this, &Vela::OnRewardedAdIsReadyEvent);
    events->onRewardedAdIsNotReadyEvent.RemoveListener(this, &Vela::OnRewardedAdIsNotReadyEvent);
    events->onBillingPurchased.RemoveListener(this, &Vela::OnBillingPurchased);
    events->onSocialAuthenticate.RemoveListener(this, &Vela::OnSocialLoggedIn);
}

// --- event handlers --------------------------------------------------------------------------

void Vela::OnVelaReady() {
    // First of two attempts. If the session-start location is not ready yet, ShowLocation just
    // returns false, and OnLocationLoadedEvent tries again when it has loaded.
    ShowSessionStart();
}

void Vela::OnResumeEvent(AppLifeCycleResumeState state) {
    // Runs for every resume state and before the game hears of it. Only a restart or a new session
    // is passed on below; any other state raises no facade event.
    if (VelaMgr* mgr = FindVelaMgr()) mgr->AppIsReady();
    if (state == AppLifeCycleResumeState::ALCRS_RESTART_APP)
        _onRestartGame.Invoke();
    else if (state == AppLifeCycleResumeState::ALCRS_NEW_SESSION)
        _onNewSession.Invoke();
}

// The flag means "pause the music": true raises the mute event, false the unmute event.
void Vela::OnPauseGameMusicEvent(bool isMute) {
    if (isMute)
        _onMuteSound.Invoke();
    else
        _onUnmuteSound.Invoke();
}

void Vela::OnLocationLoadedEvent(const NullableString& location, int64_t) {
    if (IsSessionStart(location)) ShowSessionStart();
}

// A failed load needs no clean-up here: ShowLocation stores a delegate only for a location that is
// already ready.
void Vela::OnLocationFailedEvent(const NullableString&, const NullableString&) {}

void Vela::OnClosedEvent(const NullableString& location, int64_t) {
    // Listeners hear that the session start is hidden before any completion delegate for the
    // location runs.
    if (IsSessionStart(location)) _onSessionStartHidden.Invoke();
    auto it = mLocationManagerCompletionDelegates.find(location);
    if (it == mLocationManagerCompletionDelegates.end()) return;
    // The delegate is taken out and its entry erased before it runs. It may show the same location
    // again, which stores a new delegate under the same key; erasing afterwards would delete that
    // new one.
    CompletionDelegate callback = std::move(it->second);
    mLocationManagerCompletionDelegates.erase(it);
    // The entry can hold an empty delegate, since the app shelf and the session start pass
    // nullptr, and calling an empty std::function throws.
    if (callback) callback();
}

void Vela::OnRewardedAdDidClosedWithResultEvent(bool isSuccess) {
    // Emptied before the call, so a delegate that starts another video can store its own without
    // having it wiped. The explicit nullptr is needed because a moved-from std::function has an
    // unspecified content.
    RewardedResultDelegate callback = std::move(mRewardedVideoResultDelegate);
    mRewardedVideoResultDelegate = nullptr;
    if (callback) callback(isSuccess);
}

void Vela::OnRewardedAdIsReadyEvent() {
    _onRewardedVideoAvailabilityChanged.Invoke(true);
}

void Vela::OnRewardedAdIsNotReadyEvent() {
    _onRewardedVideoAvailabilityChanged.Invoke(false);
}

void Vela::OnBillingPurchased(const PurchaseIAPResult& result) {
    // A failed result raises the failure event whatever its error value. Success counts only
    // together with NO_ERROR; every other combination ends without an event.
    if (result.result == PurchaseIAPResultCode::Failed) {
        _onPurchaseFailed.Invoke(result.purchasedItem);
        return;
    }
    if (result.result != PurchaseIAPResultCode::Success || result.error != BillerErrors::NO_ERROR)
        return;
    IVelaBilling* billing = Get(&VelaMgr::GetBilling);
    // Ads are disabled before the success event, so listeners run after that step. For example, a
    // no-ads item bought back during a restore first calls DisableAdsPermanently, then reports
    // (item, true). Without a billing service the purchase is still reported, with isRestore
    // false.
    if (billing && billing->IsNoAdsItem(result.purchasedItem.id)) DisableAdsPermanently();
    bool isRestore = billing && billing->IsRestoreInProgress();
    _onPurchaseOrRestoreSucceeded.Invoke(result.purchasedItem, isRestore);
}

void Vela::OnSocialLoggedIn(bool isSuccess) {
    if (isSuccess)
        _onGameServicesLoginSucceeded.Invoke();
    else
        _onGameServicesLoginFailed.Invoke();
}

// --- operations ------------------------------------------------------------------------------

bool Vela::IsRewardedVideoAvailable() {
    IVelaRewardedAds* ads = Get(&VelaMgr::GetRewardedAdsService);
    if (!ads) {
        GuardError(
            "Vela: IsRewardedVideoAvailable called although rewarded ads service does not "
            "exist. Will return false");
        return false;
    }
    return ads->IsAdReady();
}

void Vela::ShowRewardedVideo(RewardedResultDelegate resultDelegate) {
    IVelaRewardedAds* ads = Get(&VelaMgr::GetRewardedAdsService);
    if (!ads) {
        GuardError(
            "Vela: ShowRewardedVideo called although rewarded ads service does not exist. "
            "Will return false");
        return;
    }
    if (ads->IsAdReady()) {
        // Stored before ShowAd, so a close event raised during that call finds it. There is a
        // single slot: a newer video's delegate replaces one still waiting.
        mRewardedVideoResultDelegate = std::move(resultDelegate);
        ads->ShowAd();
    } else if (resultDelegate) {
        // With no ad ready nothing will close later, so the delegate hears "no reward" at once,
        // before this method returns.
        resultDelegate(false);
    }
}

bool Vela::ShowInterstitial(InterstitialLocation interstitialLocation,
                            CompletionDelegate completionDelegate) {
    return ShowLocation(InterstitialLocationToString(interstitialLocation),
                        std::move(completionDelegate));
}

bool Vela::ShowAppShelf() {
    return ShowLocation(std::string(VelaLocation::moreApps), nullptr);
}

void Vela::ShowSessionStart() {
    ShowLocation(std::string(VelaLocation::sessionStart), nullptr);
}

// Returns true only when Show gave a non-zero value; the delegate then waits for OnClosedEvent.
// With the service present, a location that is not ready, or a Show that gives 0, runs the
// delegate before returning false. So a caller that gets false from those paths must not run its
// completion again.
bool Vela::ShowLocation(const NullableString& location, CompletionDelegate completionDelegate) {
    IVelaLocationManagerService* locations = Get(&VelaMgr::GetLocationManagerService);
    if (!locations) {
        GuardError(
            "Vela: ShowLocation called although location mgr service does not exist. Will "
            "return false");
        return false;
    }
    // Reported before the readiness check, so the service learns of the visit even when there is
    // nothing to show.
    locations->ReportLocation(location);
    if (locations->IsLocationReady(location)) {
        if (IsSessionStart(location)) _onSessionStartShown.Invoke();
        // Copied, not moved, because the failure path below still has to call it. It is stored
        // before Show so that a close raised during Show finds it, and it replaces any delegate
        // still held for the same location.
        mLocationManagerCompletionDelegates[location] = completionDelegate;
        if (locations->Show(location) != 0) return true;
        engine::Log::Error("Vela: ShowLocation for " + location.value_or(std::string()) +
                           " failed.");
        // The delegate runs now; left in the map, a later closed event for this location would
        // run it a second time.
        mLocationManagerCompletionDelegates.erase(location);
    }
    if (completionDelegate) completionDelegate();
    return false;
}

void Vela::ReportPurchase(const NullableString& price, const NullableString& currencyCode,
                          const NullableString& productId) {
    IVelaAnalytics* analytics = Get(&VelaMgr::GetAnalyticsService);
    if (!analytics) {
        GuardError(
            "Vela: ReportPurchase called although analyitcs service does not exist. Will "
            "not send event.");
        return;
    }
    analytics->ReportPurchase(price, currencyCode, productId);
}

void Vela::LogEvent(const NullableString& eventName, const VelaMap& eventParameters,
                    int64_t analyticsAgents) {
    IVelaAnalytics* analytics = Get(&VelaMgr::GetAnalyticsService);
    if (!analytics) {
        GuardError(
            "Vela: LogEvent called although analyitcs service does not exist. Will not send "
            "event.");
        return;
    }
    // The service takes the agents first and the name second, the reverse of this method's order.
    // The final false marks an event without timing; LogTimedEvent passes true.
    analytics->LogEvent(analyticsAgents, eventName, eventParameters, false);
}

void Vela::LogTimedEvent(const NullableString& eventName, const VelaMap& eventParameters) {
    IVelaAnalytics* analytics = Get(&VelaMgr::GetAnalyticsService);
    if (!analytics) {
        GuardError(
            "Vela: LogTimedEvent called although analyitcs service does not exist. Will not "
            "send event.");
        return;
    }
    analytics->LogEvent(kTimedEventTargets, eventName, eventParameters, true);
}

void Vela::EndTimedEvent(const NullableString& eventName, const VelaMap& eventParameters) {
    IVelaAnalytics* analytics = Get(&VelaMgr::GetAnalyticsService);
    if (!analytics) {
        GuardError(
            "Vela: EndTimedEvent called although analyitcs service does not exist. Will not "
            "send event.");
        return;
    }
    // Takes no target bits, unlike the start call in LogTimedEvent, so only the name and
    // parameters are handed over.
    analytics->EndLogEvent(eventName, eventParameters);
}

void Vela::PurchaseItem(const NullableString& itemId) {
    IVelaBilling* billing = Get(&VelaMgr::GetBilling);
    if (!billing) {
        GuardError(
            "Vela: PurchaseItem called although billing service does not exist. Will not "
            "purchase.");
        return;
    }
    billing->PurchaseItem(itemId);
}

// The item id is ignored: the billing call takes none, so a restore cannot be narrowed to one
// product from here.
void Vela::RestorePurchases(const NullableString&) {
    IVelaBilling* billing = Get(&VelaMgr::GetBilling);
    if (!billing) {
        GuardError(
            "Vela: RestorePurchases called although billing service does not exist. Will "
            "not restore.");
        return;
    }
    billing->RestorePurchases();
}

void Vela::DisableAdsPermanently() {
    // Without a manager this does nothing and logs nothing, unlike the guarded operations around
    // it. OnBillingPurchased also comes through here for a no-ads item.
    if (VelaMgr* mgr = FindVelaMgr()) mgr->PurchaseAd();
}

void Vela::ShowRateUs() {
    IVelaRateUs* rateUs = Get(&VelaMgr::GetRateUs);
    if (!rateUs) {
        GuardError(
            "Vela: ShowRateUs called although rate us service does not exist. Will not "
            "show.");
        return;
    }
    rateUs->Show(false);
}

bool Vela::IsLoggedInGameServices() {
    IVelaSocial* social = Get(&VelaMgr::GetSocial);
    if (!social) {
        GuardError(
            "Vela: IsLoggedInGameServices called although social service does not exist. "
            "Will return false");
        return false;
    }
    return social->IsAuthenticated();
}

void Vela::LoginGameServices() {
    IVelaSocial* social = Get(&VelaMgr::GetSocial);
    if (!social) {
        GuardError(
            "Vela: LoginGameServices called although social service does not exist. Will "
            "not log in.");
        return;
    }
    social->Authenticate();
}

void Vela::LogoutGameServices() {
    IVelaSocial* social = Get(&VelaMgr::GetSocial);
    if (!social) {
        GuardError(
            "Vela: LogoutGameServices called although social service does not exist. Will "
            "not log out.");
        return;
    }
    social->SignOut();
    // Raised as soon as SignOut returns, without waiting for a confirmation. The facade does not
    // listen to the event system's onSocialSignOut, so a sign-out begun elsewhere does not raise
    // this event.
    _onGameServicesLogout.Invoke();
}

void Vela::ShowLeaderboard() {
    IVelaSocial* social = Get(&VelaMgr::GetSocial);
    if (!social) {
        GuardError(
            "Vela: ShowLeaderboard called although social service does not exist. Will not "
            "show.");
        return;
    }
    social->ShowLeaderboard();
}

void Vela::ReportScore(const NullableString& leaderboardId, int64_t score) {
    IVelaSocial* social = Get(&VelaMgr::GetSocial);
    if (!social) {
        GuardError(
            "Vela: ReportScore called although social service does not exist. Will not "
            "report.");
        return;
    }
    // The id and score go on unchecked, so a null id reaches the social service as it is.
    social->SetPlayerScore(leaderboardId, score);
}

void Vela::ShareScreenshot() {
    IVelaShare* share = Get(&VelaMgr::GetShare);
    // The share operations return nothing, so a caller learns of a missing service only from the
    // log.
    if (!share) {
        GuardError(
            "Vela: ShareScreenshot called although share service does not exist. Will not "
            "share.");
        return;
    }
    share->ShareScreenshot();
}

void Vela::ShareImage(const NullableString& pathToImage) {
    IVelaShare* share = Get(&VelaMgr::GetShare);
    if (!share) {
        GuardError(
            "Vela: ShareImage called although share service does not exist. Will not "
            "share.");
        return;
    }
    // The path is not tested for null or for an existing file before it is handed over; the same
    // holds for ShareVideo.
    share->ShareImage(pathToImage);
}

void Vela::ShareVideo(const NullableString& pathToVideo) {
    IVelaShare* share = Get(&VelaMgr::GetShare);
    if (!share) {
        GuardError(
            "Vela: ShareVideo called although share service does not exist. Will not "
            "share.");
        return;
    }
    share->ShareVideo(pathToVideo);
}

void Vela::ShareAppLink() {
    IVelaShare* share = Get(&VelaMgr::GetShare);
    if (!share) {
        GuardError(
            "Vela: ShareAppLink called although share service does not exist. Will not "
            "share.");
        return;
    }
    share->ShareAppLink();
}

void Vela::ShowBanners() {
    IVelaBanners* banners = Get(&VelaMgr::GetBannersService);
    if (!banners) {
        GuardError(
            "Vela: ShowBanners called although banners service does not exist. Will not "
            "show.");
        return;
    }
    // The facade keeps no record of whether banners are visible, so repeated Show or Hide calls
    // all reach the service.
    banners->Show();
}

void Vela::HideBanners() {
    IVelaBanners* banners = Get(&VelaMgr::GetBannersService);
    if (!banners) {
        GuardError(
            "Vela: HideBanners called although banners service does not exist. Will not "
            "hide.");
        return;
    }
    banners->Hide();
}

// Not part of IVela, so it cannot be called through the pointer that Instance returns without a
// cast. Callers must expect null, which is the answer when the service is missing.
VelaMap Vela::GetGLDData(const NullableString& name) {
    IVelaGameLevelData* gld = Get(&VelaMgr::GetGameLevelDataService);
    if (!gld) {
        GuardError(
            "Vela: GetGLDData called although game level data service does not exist. Will "
            "return null");
        return nullptr;
    }
    return gld->GetData(name);
}

ENGINE_REGISTER_COMPONENT(Vela);

}  // namespace Corvane::Plugins::Vela
