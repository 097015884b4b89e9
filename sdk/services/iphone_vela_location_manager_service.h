// IphoneVelaLocationManagerService: interstitials over the iPhone native SDK, a stand-in in this
// build: shows answer 100 but nothing appears, and no location counts as ready.
#pragma once

#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/native/iphone_vela_ads_native.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaLocationManagerService : public IVelaLocationManagerService {
  public:
    bool Setup() override { return false; }
    int64_t Show(const NullableString&) override { return 100; }
    int64_t LocationStatus(const NullableString&) override { return 100; }
    bool IsLocationReady(const NullableString&) override { return false; }
    bool IsViewVisible() override { return false; }
    void ReportLocation(const NullableString& location) override {
        native::velaLocationMgrReportLocation(NativeText(location));
    }
    IVelaLocationManagerService* GetImplementation() override { return this; }
    NullableString GetLocations() override { return std::string("What?"); }
    void LevelOfFirstPopupStatus(bool enabled) override {
        native::velaLocationMgrLevelOfFirstPopupStatus(enabled);
    }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
