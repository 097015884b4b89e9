// IVelaAppsFlyer: the SDK's install-attribution service.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaAppsFlyer : public virtual IVelaService {
  public:
    virtual void ReportPurchase(const NullableString& price, const NullableString& currency) = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaAppsFlyer* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
