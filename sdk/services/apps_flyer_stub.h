// AppsFlyerStub: an install-attribution implementation that does nothing, for builds that ship
// without attribution. No wrapper chooses it.
#pragma once

#include "sdk/contracts/i_vela_apps_flyer.h"

namespace Corvane::Plugins::Vela {

class AppsFlyerStub : public IVelaAppsFlyer {
  public:
    void ReportPurchase(const NullableString&, const NullableString&) override {}
    IVelaAppsFlyer* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
