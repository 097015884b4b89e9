// IVelaLocationsListnerInterface: a receiver of the location manager's callbacks.
#pragma once

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

class IVelaAnalytics;

// The name is the SDK's own (sic). A listener, not a service: it does not extend IVelaService.
class IVelaLocationsListnerInterface {
  public:
    virtual ~IVelaLocationsListnerInterface() = default;

    virtual void OnLocationLoaded(const NullableString& location) = 0;
    virtual void OnLocationFailed(const NullableString& location,
                                  const NullableString& errMessage) = 0;
    virtual void OnShown(const NullableString& location) = 0;
    virtual void OnClosed(const NullableString& location) = 0;
    virtual void OnConfigurationLoaded() = 0;
    // The analytics service the listener reports through; not owned, may be nullptr.
    virtual void SetAnalyticsDelegate(IVelaAnalytics* analyticsService) = 0;
};

}  // namespace Corvane::Plugins::Vela
