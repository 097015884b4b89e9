// IVelaSplash: the SDK's splash screen service.
#pragma once

#include "sdk/contracts/i_vela_service.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaSplash : public virtual IVelaService {
  public:
    virtual bool SetupSplash() = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaSplash* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
