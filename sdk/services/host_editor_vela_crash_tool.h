// HostEditorVelaCrashTool: the editor's crash tool: logs the bread crumbs it would record.
#pragma once

#include "sdk/contracts/i_vela_crash_tool.h"

namespace Corvane::Plugins::Vela {

class HostEditorVelaCrashTool : public IVelaCrashTool {
  public:
    // Logs "HostEditorVelaCrashTool adding bread crumb:" + crumb.
    void AddBreadCrumb(const NullableString& crumb) override;
    // Logs "HostEditorVelaCrashTool aClearAllBreradCrumbs !".
    void ClearAllBreradCrumbs() override;
    IVelaCrashTool* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
