// IVelaCrashTool: the SDK's crash-reporting service (bread crumbs that travel with a crash report).
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaCrashTool : public virtual IVelaService {
  public:
    virtual void AddBreadCrumb(const NullableString& crumb) = 0;
    // The name is the SDK's own (sic); the native side and the wrappers use it as written.
    virtual void ClearAllBreradCrumbs() = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaCrashTool* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
