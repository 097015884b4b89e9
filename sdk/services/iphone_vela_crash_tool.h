// IphoneVelaCrashTool: the crash tool over the iPhone native SDK (a stand-in in this build).
#pragma once

#include "sdk/contracts/i_vela_crash_tool.h"
#include "sdk/native/iphone_vela_analytics_native.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaCrashTool : public IVelaCrashTool {
  public:
    void AddBreadCrumb(const NullableString& crumb) override {
        native::velaCrashTool_addBreadCrumb(NativeText(crumb));
    }
    void ClearAllBreradCrumbs() override { native::velaCrashTool_clearAllBreadCrumbs(); }
    IVelaCrashTool* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
