// IVelaBilling: the SDK's store billing service (purchases, restores, prices, subscriptions).
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/subscription_item_info.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots. Purchase
// results arrive later as the event system's billing events.
class IVelaBilling : public virtual IVelaService {
  public:
    virtual bool IsInitialised() = 0;
    virtual bool IsPurchaseInProgress() = 0;
    virtual bool IsRestoreInProgress() = 0;
    virtual void InitBilling() = 0;
    virtual void RestorePurchases() = 0;
    virtual void PurchaseItem(const NullableString& itemId) = 0;
    virtual bool IsPurchased(const NullableString& itemId) = 0;
    virtual bool IsConsumable(const NullableString& itemId) = 0;
    virtual NullableString GetLocalizedPriceString(const NullableString& itemId) = 0;
    virtual NullableString GetISOCurrencySymbol(const NullableString& itemId) = 0;
    // The store's price as a decimal number in the local currency's major units.
    virtual double GetPriceInLocalCurrency(const NullableString& itemId) = 0;
    virtual void ClearTransactions() = 0;
    virtual bool IsNoAdsItem(const NullableString& iapId) = 0;
    virtual NullableString GetMainId(const NullableString& iapId) = 0;
    // nullptr (none) when the store has no subscription details for the item.
    virtual std::shared_ptr<Corvane::SubscriptionItemInfo> GetSubscriptionInfo(
        const NullableString& itemId) = 0;
};

}  // namespace Corvane::Plugins::Vela
