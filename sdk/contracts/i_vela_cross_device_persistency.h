// IVelaCrossDevicePersistency: the SDK's key-value store shared across the player's devices.
#pragma once

#include "sdk/contracts/cdp_response.h"
#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaCrossDevicePersistency : public virtual IVelaService {
  public:
    virtual void SetObjectForKey(const NullableString& obj, const NullableString& key) = 0;
    virtual NullableString ObjectForKey(const NullableString& key) = 0;
    // The game's answer to a store change the event system reported.
    virtual void OnStoreChangeResponse(CDPResponse response) = 0;
};

}  // namespace Corvane::Plugins::Vela
