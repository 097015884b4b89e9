// VelaInAppPurchase: the in-app purchase campaign service as the SDK manager hands it out, a
// wrapper over the platform implementation chosen at construction.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_in_app_purchase.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Android has no implementation: every operation does nothing and Setup answers false.
class VelaInAppPurchase : public IVelaInAppPurchase {
  public:
    // Throws std::runtime_error "Platform not supported for VelaInAppPurchase." on other
    // platforms.
    explicit VelaInAppPurchase(IVelaServiceManager* sm);
    ~VelaInAppPurchase() override;

    bool Setup() override { return _impl && _impl->Setup(); }
    IVelaInAppPurchase* GetImplementation() override { return _impl.get(); }
    void PurchaseCampaignCompleteTransaction(bool result) override {
        if (_impl) _impl->PurchaseCampaignCompleteTransaction(result);
    }
    void AddProduct(const NullableString& id, const NullableString& price,
                    bool isPurchased) override {
        if (_impl) _impl->AddProduct(id, price, isPurchased);
    }
    void ItemPurchased(const NullableString& id) override {
        if (_impl) _impl->ItemPurchased(id);
    }
    void velaStartedEvent() override {
        if (_impl) _impl->velaStartedEvent();
    }

  private:
    std::unique_ptr<IVelaInAppPurchase> _impl;
};

}  // namespace Corvane::Plugins::Vela
