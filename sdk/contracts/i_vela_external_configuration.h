// IVelaExternalConfiguration: the SDK's remote configuration service (A/B test groups).
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaExternalConfiguration : public virtual IVelaService {
  public:
    virtual bool Setup() = 0;
    // The A/B test group the remote configuration assigned, or none.
    virtual NullableString GetExperimentGroup() = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaExternalConfiguration* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
