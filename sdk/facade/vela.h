// Vela: the SDK's own facade component. It turns the SDK manager's service getters into simple
// calls with a guard for every absent service, and re-publishes the event system's native events
// as a few game-level events. The game uses its own facade (VelaWrapper); this one runs only
// where a scene carries it.
#pragma once

#include <map>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/purchase_iap_result.h"
#include "sdk/facade/i_vela.h"

namespace Corvane::Plugins::Vela {

class VelaEventSystem;

// Main thread only. At most one facade per run: the first one to wake becomes Instance, and every
// later one destroys its own object as it wakes, even after the first is gone. Events stay silent
// unless the SDK set-up succeeded.
class Vela : public engine::Behaviour, public IVela {
    ENGINE_COMPONENT(Vela)

  public:
    // The live facade, or none (before the first one woke, or once it was destroyed).
    static IVela* Instance();

    SimpleEvent& OnMuteSound() override { return _onMuteSound; }
    SimpleEvent& OnUnmuteSound() override { return _onUnmuteSound; }
    SimpleEvent& OnSessionStartShown() override { return _onSessionStartShown; }
    SimpleEvent& OnSessionStartHidden() override { return _onSessionStartHidden; }
    AvailabilityEvent& OnRewardedVideoAvailabilityChanged() override {
        return _onRewardedVideoAvailabilityChanged;
    }
    PurchaseSucceededEvent& OnPurchaseOrRestoreSucceeded() override {
        return _onPurchaseOrRestoreSucceeded;
    }
    PurchaseFailedEvent& OnPurchaseFailed() override { return _onPurchaseFailed; }
    SimpleEvent& OnGameServicesLoginSucceeded() override { return _onGameServicesLoginSucceeded; }
    SimpleEvent& OnGameServicesLoginFailed() override { return _onGameServicesLoginFailed; }
    SimpleEvent& OnGameServicesLogout() override { return _onGameServicesLogout; }
    SimpleEvent& OnNewSession() override { return _onNewSession; }
    SimpleEvent& OnRestartGame() override { return _onRestartGame; }

    bool IsRewardedVideoAvailable() override;
    // With an ad ready the delegate waits for the ad's result; with none it hears false at once.
    // Without the service the delegate is never called: test IsRewardedVideoAvailable() first.
    void ShowRewardedVideo(RewardedResultDelegate resultDelegate) override;
    // A location value outside SESSION_START..RETRY shows the location none.
    bool ShowInterstitial(InterstitialLocation interstitialLocation,
                          CompletionDelegate completionDelegate) override;
    bool ShowAppShelf() override;
    void ReportPurchase(const NullableString& price, const NullableString& currencyCode,
                        const NullableString& productId) override;
    void LogEvent(const NullableString& eventName, const VelaMap& eventParameters,
                  int64_t analyticsAgents) override;
    // Sent to Flurry and DeltaDNA together (targets 5), timed.
    void LogTimedEvent(const NullableString& eventName, const VelaMap& eventParameters) override;
    void EndTimedEvent(const NullableString& eventName, const VelaMap& eventParameters) override;
    void PurchaseItem(const NullableString& itemId) override;
    // Restores every purchase; the item id is not used.
    void RestorePurchases(const NullableString& itemId) override;
    void DisableAdsPermanently() override;
    void ShowRateUs() override;
    bool IsLoggedInGameServices() override;
    void LoginGameServices() override;
    void LogoutGameServices() override;
    void ShowLeaderboard() override;
    void ReportScore(const NullableString& leaderboardId, int64_t score) override;
    void ShareScreenshot() override;
    void ShareImage(const NullableString& pathToImage) override;
    void ShareVideo(const NullableString& pathToVideo) override;
    void ShareAppLink() override;
    void ShowBanners() override;
    void HideBanners() override;

    // Shows the location when it is ready. True when shown: the delegate then runs at the
    // location's closed event. Otherwise the delegate runs at once and the answer is false.
    bool ShowLocation(const NullableString& location, CompletionDelegate completionDelegate);
    // The named level data, or none.
    VelaMap GetGLDData(const NullableString& name);
    void ShowSessionStart();
    void FireOnSessionStartShownEvent() { _onSessionStartShown.Invoke(); }
    void FireOnSessionStartHiddenEvent() { _onSessionStartHidden.Invoke(); }

    // "sessionStart" ... "retry"; none outside SESSION_START..RETRY.
    static NullableString InterstitialLocationToString(InterstitialLocation location);

    // Whether the facade listens to the event system (only after a successful SDK set-up).
    bool subscribed() const { return _events.alive(); }

    void Awake() override;
    void OnDestroy() override;

    // Tests: forget the instance and the once-per-run rule.
    static void ResetForTests();

  private:
    void SubscribeToVelaEvents();
    void UnsubscribeFromVelaEvents();

    void OnVelaReady();
    void OnResumeEvent(AppLifeCycleResumeState state);
    void OnPauseGameMusicEvent(bool isMute);
    void OnLocationLoadedEvent(const NullableString& location, int64_t attributes);
    void OnLocationFailedEvent(const NullableString& location, const NullableString& error);
    void OnClosedEvent(const NullableString& location, int64_t attributes);
    void OnRewardedAdDidClosedWithResultEvent(bool isSuccess);
    void OnRewardedAdIsReadyEvent();
    void OnRewardedAdIsNotReadyEvent();
    void OnBillingPurchased(const PurchaseIAPResult& result);
    void OnSocialLoggedIn(bool isSuccess);

    SimpleEvent _onMuteSound;
    SimpleEvent _onUnmuteSound;
    SimpleEvent _onSessionStartShown;
    SimpleEvent _onSessionStartHidden;
    AvailabilityEvent _onRewardedVideoAvailabilityChanged;
    PurchaseSucceededEvent _onPurchaseOrRestoreSucceeded;
    PurchaseFailedEvent _onPurchaseFailed;
    SimpleEvent _onGameServicesLoginSucceeded;
    SimpleEvent _onGameServicesLoginFailed;
    SimpleEvent _onGameServicesLogout;
    SimpleEvent _onNewSession;
    SimpleEvent _onRestartGame;

    RewardedResultDelegate mRewardedVideoResultDelegate;
    // Completion callbacks of the locations shown and not yet closed; a none location is a key
    // like any other.
    std::map<NullableString, CompletionDelegate> mLocationManagerCompletionDelegates;
    // The event system listened to; a handle, because it may be gone by the time this
    // object is (asking VelaEventSystem::Instance() then would create a new one).
    engine::ObjectPtr<VelaEventSystem> _events;
};

}  // namespace Corvane::Plugins::Vela
