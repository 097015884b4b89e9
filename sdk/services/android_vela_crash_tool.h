// AndroidVelaCrashTool: the crash tool over the Android native SDK, which is not part of this
// build: bread crumbs go nowhere.
#pragma once

#include "sdk/contracts/i_vela_crash_tool.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

class AndroidVelaCrashTool : public IVelaCrashTool {
  public:
    // Keeps the platform manager only if it is an AndroidVelaServiceMgr.
    explicit AndroidVelaCrashTool(IVelaServiceManager* platformMgr)
        : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

    void AddBreadCrumb(const NullableString&) override {}
    void ClearAllBreradCrumbs() override {}
    IVelaCrashTool* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
    AndroidVelaServiceMgr* serviceManager() const { return _sm; }

  private:
    AndroidVelaServiceMgr* _sm;
};

}  // namespace Corvane::Plugins::Vela
