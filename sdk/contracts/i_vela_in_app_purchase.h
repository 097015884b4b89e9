// IVelaInAppPurchase: the SDK's in-app purchase campaign service.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaInAppPurchase : public virtual IVelaService {
  public:
    virtual bool Setup() = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaInAppPurchase* GetImplementation() = 0;
    virtual void PurchaseCampaignCompleteTransaction(bool result) = 0;
    virtual void AddProduct(const NullableString& id, const NullableString& price,
                            bool isPurchased) = 0;
    virtual void ItemPurchased(const NullableString& id) = 0;
};

}  // namespace Corvane::Plugins::Vela
