// IphoneVelaAppsFlyer: install attribution over the iPhone native SDK (a stand-in in this build).
#pragma once

#include "sdk/contracts/i_vela_apps_flyer.h"
#include "sdk/native/iphone_vela_analytics_native.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaAppsFlyer : public IVelaAppsFlyer {
  public:
    void ReportPurchase(const NullableString& price, const NullableString& currency) override {
        native::velaAppsFlyerReportPurchase(NativeText(price), NativeText(currency));
    }
    IVelaAppsFlyer* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
