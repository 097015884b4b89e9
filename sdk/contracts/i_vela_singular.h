// IVelaSingular: the SDK's Singular attribution service.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaSingular : public virtual IVelaService {
  public:
    virtual void LogEvent(const NullableString& eventName, const VelaMap& eventParams) = 0;
    virtual void TutorialComplete() = 0;
};

}  // namespace Corvane::Plugins::Vela
