// IVelaLocationManagerService: the SDK service that shows interstitials at named locations.
#pragma once

#include <cstdint>

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots. Locations are
// the VelaLocation names.
class IVelaLocationManagerService : public virtual IVelaService {
  public:
    virtual bool Setup() = 0;
    // Non-zero: the location was shown (its closed event follows later).
    virtual int64_t Show(const NullableString& location) = 0;
    // 0: not ready; the meaning of other values is the native side's.
    virtual int64_t LocationStatus(const NullableString& location) = 0;
    virtual bool IsLocationReady(const NullableString& location) = 0;
    virtual bool IsViewVisible() = 0;
    virtual void ReportLocation(const NullableString& location) = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaLocationManagerService* GetImplementation() = 0;
    virtual NullableString GetLocations() = 0;
    virtual void LevelOfFirstPopupStatus(bool enabled) = 0;
};

}  // namespace Corvane::Plugins::Vela
