// VelaCrashToolService: the crash-reporting service as the SDK manager hands it out, a wrapper over
// the platform implementation chosen at construction. On SDK start it leaves one bread crumb, the
// build information.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_crash_tool.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaCrashToolService : public IVelaCrashTool {
  public:
    // Throws std::runtime_error "Platform not supported for CrashTool." on other platforms.
    explicit VelaCrashToolService(IVelaServiceManager* sm);
    ~VelaCrashToolService() override;

    void AddBreadCrumb(const NullableString& crumb) override { _impl->AddBreadCrumb(crumb); }
    void ClearAllBreradCrumbs() override { _impl->ClearAllBreradCrumbs(); }
    IVelaCrashTool* GetImplementation() override { return _impl.get(); }
    // Clears every bread crumb, adds the build information (VelaSerializedData's text), then
    // passes the notification on.
    void velaStartedEvent() override;

  private:
    std::unique_ptr<IVelaCrashTool> _impl;
};

}  // namespace Corvane::Plugins::Vela
