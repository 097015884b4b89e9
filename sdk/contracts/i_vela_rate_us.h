// IVelaRateUs: the SDK's rate-us prompt rules (satisfaction points, cool-down, never show).
#pragma once

#include "sdk/contracts/i_vela_service.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaRateUs : public virtual IVelaService {
  public:
    virtual bool SmallSatisfactionPointReached() = 0;
    virtual bool LargeSatisfactionPointReached() = 0;
    virtual bool ShouldShowRateUs() = 0;
    // Records a display now; userAction tells whether the player asked for it.
    virtual void Show(bool userAction) = 0;
    virtual void NeverShow() = 0;
};

}  // namespace Corvane::Plugins::Vela
