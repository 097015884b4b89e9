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
    // VelaMgr::Instance(), or null when it throws. The refusal is logged as an error the first
    // time only: every later access in the run is refused the same way, silently.
    static Plugins::Vela::VelaMgr* Get();
    // Tests: the next refusal is logged again.
    static void ResetForTests();
};

}  // namespace Corvane
