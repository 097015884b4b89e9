// IphoneInAppPurchase: purchase campaigns over the iPhone native SDK (a stand-in in this build).
#pragma once

#include "sdk/contracts/i_vela_in_app_purchase.h"
#include "sdk/native/iphone_vela_analytics_native.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Passes purchase campaign calls straight to the native functions, keeping no state of its own.
// Nullable texts go through NativeText first, since the native functions take its result and not
// the nullable string. Setup answers true without a native call, so nothing here enforces that it
// runs first.
class IphoneInAppPurchase : public IVelaInAppPurchase {
  public:
    bool Setup() override { return true; }
    IVelaInAppPurchase* GetImplementation() override { return this; }
    void PurchaseCampaignCompleteTransaction(bool result) override {
        native::velaPurchaseCampaignCompleteTransaction(result);
    }
    void AddProduct(const NullableString& id, const NullableString& price,
                    bool isPurchased) override {
        native::velaAddProduct(NativeText(id), NativeText(price), isPurchased);
    }
    void ItemPurchased(const NullableString& id) override {
        native::velaItemPurchased(NativeText(id));
    }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
