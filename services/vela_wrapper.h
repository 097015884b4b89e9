// VelaWrapper: the one object through which game code reaches the publishing SDK — interstitial
// locations, rewarded video, banners, the no-ads purchase and its restore, the SDK's rate-us
// service, crash bread crumbs and the app-ready signal. It turns the SDK's fire-and-forget calls
// and the native events that answer them into one-shot promises, keeps the SDK-ready and
// billing-ready flags, and owns the connectivity check purchases consult.
//
// Every SDK service is fetched at the moment of use and may be absent; every operation then has
// a defined result (false, "Unavailable", 0, an unsuccessful PurchaseResult) and nothing throws.
// Promises are resolved, never rejected. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object_ptr.h"
#include "engine/platform/promise.h"
#include "sdk/contracts/app_life_cycle_resume_state.h"
#include "sdk/contracts/biller_errors.h"
#include "sdk/contracts/purchase_iap_result.h"
#include "sdk/contracts/vela_types.h"
#include "services/purchase_result.h"

namespace Corvane {

class NetworkCheck;

class VelaWrapper : public engine::Behaviour {
    ENGINE_COMPONENT(VelaWrapper)
  public:
    static constexpr const char* kObjectName = "Vela_Wrapper";
    // The store product that removes adverts.
    static constexpr const char* kNoAdsItemId = "noads";

    // The member names are the location names the SDK's location service takes.
    enum class VelaLocation : int32_t {
        sceneTransitions = 0,
        sessionStart = 1,
        moreApps = 2,
        moreAppsInThisSeries = 3,
        backToMainMenu = 4,
        replayLevel = 5,
        preLevel = 6,
        postLevel = 7,
        fail = 8,
        retry = 9,
        inScene = 10,
        achievementWon = 11,
    };
    // "sceneTransitions" ... "achievementWon"; the decimal number for a value with no member.
    static std::string LocationName(VelaLocation location);

    // Raised with true when an interstitial was shown, with false when its promise is settled.
    // Starts with one handler that does nothing. Subscription is atomic.
    static inline engine::AtomicEvent<bool> BlockTouchesEvent;
    // Raised with every billing-initialisation result (billing usable or not).
    static inline engine::AtomicEvent<bool> OnBillingReady;
    // Debug switch: rewarded videos succeed at once; interstitials fail at once in development
    // builds. Set only through SetDebugMode.
    static inline bool DebugDisableAd = false;
    // Where no network serves rewarded videos (the SDK offers no rewarded-ads service), a
    // request is granted at once when this is on: the desktop build turns it on, so hints and
    // skips work there. Off (the phone builds), such a request is refused and no video is ever
    // ready. A present service always decides.
    static inline bool GrantRewardedWithoutNetwork = false;

    // The facade, made on first use on a persistent object "Vela_Wrapper" that also carries the
    // NetworkCheck.
    static VelaWrapper* Instance();
    // The facade if one was made; never makes one (state dumps).
    static VelaWrapper* InstanceIfAny() { return _instance.get(); }

    // Subscribes to the SDK's events and starts the SDK; resolves when the SDK reports ready, at
    // once when it already has. Every call subscribes again, so after two calls each event
    // reaches its handler twice; each call's promise resolves.
    static engine::Promise<> Setup();
    static void AppIsReady();
    static void SetDebugMode(bool value);

    bool IsBillingReady() const { return _isBillingReady; }
    bool IsVelaReady() const { return _isVelaReady; }
    NetworkCheck* networkCheck() const { return networkCheck_.get(); }

    void AddBreadCrumb(const std::string& breadCrumb);

    bool IsRVReady();
    engine::Promise<bool> ShowRV();
    void HandleRvResult(bool success);

    void RequestRateUsNeverShow();
    void RequestRateUs(bool userAction);
    bool RequestRateUsLargeSatisfactionPoint();

    engine::Promise<PurchaseResult> PurchaseItem(const std::string& itemId);
    engine::Promise<PurchaseResult> RequestRestorePurchases(bool raise_not_internet_event);
    void ForceRestore();
    bool IsPurchased(const std::string& itemId);
    // The player owns the no-ads product (billing present and it says so). Needs no facade.
    static bool NoAdsOwned();
    // A store is there to buy from: the SDK offers a billing service. Needs no facade.
    static bool HasStore();
    bool IsPurchaseInProgress();
    bool IsRetoreInProgress();
    bool IsConsumable(const std::string& itemId);
    void ClearTransactions();
    std::string GetLocalizedPriceString(const std::string& itemId);
    std::string GetISOCurrencySymbol(const std::string& itemId);
    double GetPriceInLocalCurrency(const std::string& itemId);

    bool IsLocationReady(VelaLocation location);
    bool IsInterstitialVisible();
    // show_loader has no effect.
    engine::Promise<bool> ShowLocation(VelaLocation location, bool show_loader);
    engine::Promise<bool> ShowInterstitialSceneTransition();
    engine::Promise<bool> ShowInterstitialMoreApps();
    engine::Promise<bool> ShowInterstitialMoreAppsInThisSeries();
    engine::Promise<bool> ShowInterstitialBackToMenu();
    engine::Promise<bool> ShowInterstitialReplayLevel();
    engine::Promise<bool> ShowInterstitialPreLevel();
    engine::Promise<bool> ShowInterstitialPostLevel();
    engine::Promise<bool> ShowInterstitialFail();
    engine::Promise<bool> ShowInterstitialRetry();
    engine::Promise<bool> ShowInterstitialInScene();

    void ToggleBanners(bool toggle);

    // SDK event handlers (subscribed by Setup).
    void VelaEvents_BillingPurchaseComplete(const PurchaseIAPResult& result);
    void VelaEvents_BillingPurchaseRestored(bool restoreResult);
    void VelaEvents_onLocationClosed(const Plugins::Vela::NullableString& location,
                                     int64_t attributes);
    void VelaEvents_onLocationFailedEvent(const Plugins::Vela::NullableString& location,
                                          int64_t attributes);
    void VelaEvents_onLocationShown(const Plugins::Vela::NullableString& location,
                                    int64_t attributes);
    void VelaEvent_onResumed(Plugins::Vela::AppLifeCycleResumeState state);
    void VelaEvents_onBillingInit(BillerErrors error);

    // A second facade is refused: logged, and destroyed with the connectivity checker it
    // brought, before either starts.
    void Awake() override;
    void OnDestroy() override;

    // Back to a run's start: no facade, switches off, events with only their no-op handler.
    static void ResetForTests();

  private:
    void ResolveShowLocationPromise(bool result);
    void NoInternetMessage();
    void SetVelaReady() { _isVelaReady = true; }

    bool _isBillingReady = false;
    bool _isVelaReady = false;
    std::optional<engine::Promise<bool>> _showRVPromise;
    engine::ObjectPtr<NetworkCheck> networkCheck_;
    std::optional<engine::Promise<PurchaseResult>> _purchasePromise;
    std::optional<engine::Promise<bool>> _showLocationPromise;

    static inline engine::ObjectPtr<VelaWrapper> _instance;
};

}  // namespace Corvane
