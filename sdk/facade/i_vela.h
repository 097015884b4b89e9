// IVela: the SDK's one-stop programming interface: rewarded videos, interstitials, analytics,
// purchases, rate-us, game services, sharing and banners, and the game-level events the SDK
// raises.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/event.h"
#include "sdk/contracts/in_app_purchasable_item.h"
#include "sdk/contracts/interstitial_location.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order. Main thread only. Every event is a listener list the caller
// subscribes to and unsubscribes from.
class IVela {
  public:
    using SimpleEvent = engine::Event<>;
    using AvailabilityEvent = engine::Event<bool>;
    using PurchaseSucceededEvent = engine::Event<const InAppPurchasableItem&, bool>;
    using PurchaseFailedEvent = engine::Event<const InAppPurchasableItem&>;
    using RewardedResultDelegate = std::function<void(bool)>;
    using CompletionDelegate = std::function<void()>;

    virtual ~IVela() = default;

    virtual SimpleEvent& OnMuteSound() = 0;
    virtual SimpleEvent& OnUnmuteSound() = 0;
    virtual SimpleEvent& OnSessionStartShown() = 0;
    virtual SimpleEvent& OnSessionStartHidden() = 0;
    virtual AvailabilityEvent& OnRewardedVideoAvailabilityChanged() = 0;
    // (item, isRestore)
    virtual PurchaseSucceededEvent& OnPurchaseOrRestoreSucceeded() = 0;
    virtual PurchaseFailedEvent& OnPurchaseFailed() = 0;
    virtual SimpleEvent& OnGameServicesLoginSucceeded() = 0;
    virtual SimpleEvent& OnGameServicesLoginFailed() = 0;
    virtual SimpleEvent& OnGameServicesLogout() = 0;
    virtual SimpleEvent& OnNewSession() = 0;
    virtual SimpleEvent& OnRestartGame() = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    // The delegate hears whether the player earned the reward.
    virtual void ShowRewardedVideo(RewardedResultDelegate resultDelegate) = 0;
    // The delegate runs when the interstitial closes, or at once when none is shown.
    virtual bool ShowInterstitial(InterstitialLocation interstitialLocation,
                                  CompletionDelegate completionDelegate) = 0;
    virtual bool ShowAppShelf() = 0;
    virtual void ReportPurchase(const NullableString& price, const NullableString& currencyCode,
                                const NullableString& productId) = 0;
    // analyticsAgents: AnalyticsTargets bits.
    virtual void LogEvent(const NullableString& eventName, const VelaMap& eventParameters,
                          int64_t analyticsAgents) = 0;
    virtual void LogTimedEvent(const NullableString& eventName, const VelaMap& eventParameters) = 0;
    virtual void EndTimedEvent(const NullableString& eventName, const VelaMap& eventParameters) = 0;
    virtual void PurchaseItem(const NullableString& itemId) = 0;
    virtual void RestorePurchases(const NullableString& itemId) = 0;
    virtual void DisableAdsPermanently() = 0;
    virtual void ShowRateUs() = 0;
    virtual bool IsLoggedInGameServices() = 0;
    virtual void LoginGameServices() = 0;
    virtual void LogoutGameServices() = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void ReportScore(const NullableString& leadboardId, int64_t score) = 0;
    virtual void ShareScreenshot() = 0;
    virtual void ShareImage(const NullableString& pathToImage) = 0;
    virtual void ShareVideo(const NullableString& pathToVideo) = 0;
    virtual void ShareAppLink() = 0;
    virtual void ShowBanners() = 0;
    virtual void HideBanners() = 0;
};

}  // namespace Corvane::Plugins::Vela
