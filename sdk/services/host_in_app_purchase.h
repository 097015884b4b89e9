// HostInAppPurchase: the editor's purchase campaigns: set up, and nothing to report to.
#pragma once

#include "sdk/contracts/i_vela_in_app_purchase.h"

namespace Corvane::Plugins::Vela {

class HostInAppPurchase : public IVelaInAppPurchase {
  public:
    bool Setup() override { return true; }
    IVelaInAppPurchase* GetImplementation() override { return this; }
    void PurchaseCampaignCompleteTransaction(bool) override {}
    void AddProduct(const NullableString&, const NullableString&, bool) override {}
    void ItemPurchased(const NullableString&) override {}
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
