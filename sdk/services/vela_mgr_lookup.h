// FindVelaMgr: the SDK manager for code that must carry on without it (scene components, the
// editor simulators): none where the platform has no SDK manager.
#pragma once

namespace Corvane::Plugins::Vela {

class VelaMgr;

// VelaMgr::Instance(), or nullptr where constructing it fails (an unsupported platform); the
// failure is not logged again here, the manager's error says it all.
VelaMgr* FindVelaMgr();

}  // namespace Corvane::Plugins::Vela
