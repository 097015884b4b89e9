// SubscriptionItemInfo: the subscription details a billing service hands back for one item.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/contracts/subscription_item_info_result.h"

namespace Corvane {

// Read-only view over what the store reported; a billing back end implements it. Dates are wall
// clock points, periods are durations.
class SubscriptionItemInfo {
  public:
    using DateTime = std::chrono::system_clock::time_point;
    using Duration = std::chrono::milliseconds;

    virtual ~SubscriptionItemInfo() = default;

    virtual std::optional<std::string> getProductId() = 0;
    virtual DateTime getPurchaseDate() = 0;
    virtual SubscriptionItemInfoResult isSubscribed() = 0;
    virtual SubscriptionItemInfoResult isExpired() = 0;
    virtual SubscriptionItemInfoResult isCancelled() = 0;
    virtual SubscriptionItemInfoResult isFreeTrial() = 0;
    virtual SubscriptionItemInfoResult isAutoRenewing() = 0;
    virtual Duration getRemainingTime() = 0;
    virtual SubscriptionItemInfoResult isIntroductoryPricePeriod() = 0;
    virtual Duration getIntroductoryPricePeriod() = 0;
    virtual std::optional<std::string> getIntroductoryPrice() = 0;
    virtual int64_t getIntroductoryPricePeriodCycles() = 0;
    virtual DateTime getExpireDate() = 0;
    virtual DateTime getCancelDate() = 0;
    virtual Duration getFreeTrialPeriod() = 0;
    virtual Duration getSubscriptionPeriod() = 0;
    virtual std::optional<std::string> getFreeTrialPeriodString() = 0;
    virtual std::optional<std::string> getSkuDetails() = 0;
    virtual std::optional<std::string> getSubscriptionInfoJsonString() = 0;
};

}  // namespace Corvane
