// HostEditorVelaLocationManagerService: forwarding to the location simulator.
#include "sdk/services/host_editor_vela_location_manager_service.h"

#include "sdk/services/vela_location_debug_buttons.h"

namespace Corvane::Plugins::Vela {

// Opens the location simulator and reports its visibility, asking for the instance on each call.
// Without an instance, Show answers 0 instead of the simulator's own result, and IsViewVisible
// answers false.
int64_t HostEditorVelaLocationManagerService::Show(const NullableString& location) {
    VelaLocationDebugButtons* simulator = VelaLocationDebugButtons::Instance();
    return simulator ? simulator->Show(location) : 0;
}

bool HostEditorVelaLocationManagerService::IsViewVisible() {
    VelaLocationDebugButtons* simulator = VelaLocationDebugButtons::Instance();
    return simulator && simulator->IsViewVisible();
}

}  // namespace Corvane::Plugins::Vela
