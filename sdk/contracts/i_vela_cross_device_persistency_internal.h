// IVelaCrossDevicePersistencyInternal: the cross-device store's own hook for game-services sign-in.
#pragma once

namespace Corvane::Plugins::Vela {

// A callback receiver, not a service: it does not extend IVelaService.
class IVelaCrossDevicePersistencyInternal {
  public:
    virtual ~IVelaCrossDevicePersistencyInternal() = default;

    virtual void OnSignedInToGooglePlayServices() = 0;
};

}  // namespace Corvane::Plugins::Vela
