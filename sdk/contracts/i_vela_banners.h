// IVelaBanners: the SDK's banner advertising service.
#pragma once

#include "sdk/contracts/i_vela_service.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaBanners : public virtual IVelaService {
  public:
    virtual void Hide() = 0;
    virtual bool Show() = 0;
    virtual float GetAdHeight() = 0;
    virtual bool IsBlockingViewNeeded() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsAlignedToTop() = 0;
    virtual bool Setup() = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaBanners* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
