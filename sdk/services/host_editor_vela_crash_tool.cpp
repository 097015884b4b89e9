// HostEditorVelaCrashTool: the editor's log lines.
#include "sdk/services/host_editor_vela_crash_tool.h"

#include "engine/core/log.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Writes bread crumb calls to the editor log and stores nothing, so clearing has no list to empty
// and the two methods are independent of each other.
void HostEditorVelaCrashTool::AddBreadCrumb(const NullableString& crumb) {
    engine::Log::Info("HostEditorVelaCrashTool adding bread crumb:" + LogText(crumb));
}

void HostEditorVelaCrashTool::ClearAllBreradCrumbs() {
    engine::Log::Info("HostEditorVelaCrashTool aClearAllBreradCrumbs !");
}

}  // namespace Corvane::Plugins::Vela
