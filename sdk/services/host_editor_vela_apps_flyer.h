// HostEditorVelaAppsFlyer: the editor's install attribution: logs the purchases it would report.
#pragma once

#include "sdk/contracts/i_vela_apps_flyer.h"

namespace Corvane::Plugins::Vela {

class HostEditorVelaAppsFlyer : public IVelaAppsFlyer {
  public:
    // Logs "Reporting purchase of <price> <currency> to AppsFlyer".
    void ReportPurchase(const NullableString& price, const NullableString& currency) override;
    IVelaAppsFlyer* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
