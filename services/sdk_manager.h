// SdkManager: the SDK manager for game-side callers, or null where it cannot exist. The manager
// refuses to be made on platforms it does not support by throwing; the game treats that as an
// SDK with no services, as it treats any absent service.
#pragma once

namespace Corvane {
namespace Plugins::Vela {
class VelaMgr;
}

class SdkManager {
  public:
    // VelaMgr::Instance(), or null (with the refusal logged as an error) when it throws.
    static Plugins::Vela::VelaMgr* Get();
};

}  // namespace Corvane
