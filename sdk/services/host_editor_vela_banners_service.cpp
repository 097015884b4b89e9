// HostEditorVelaBannersService: forwarding to the banner simulator.
#include "sdk/services/host_editor_vela_banners_service.h"

#include "sdk/services/vela_banners_debug.h"

namespace Corvane::Plugins::Vela {

// Forwards banner calls to the VelaBannersDebug instance, which is fetched again in each call and
// not kept, so its absence is handled on the spot. Setup and velaStartedEvent discard the pointer
// because they want just the creation.
bool HostEditorVelaBannersService::Setup() {
    VelaBannersDebug::Instance();
    return true;
}

void HostEditorVelaBannersService::velaStartedEvent() {
    VelaBannersDebug::Instance();
}

bool HostEditorVelaBannersService::Show() {
    if (VelaBannersDebug* simulator = VelaBannersDebug::Instance()) simulator->Show();
    // True even when no simulator exists to draw the banner.
    return true;
}

void HostEditorVelaBannersService::Hide() {
    if (VelaBannersDebug* simulator = VelaBannersDebug::Instance()) simulator->Hide();
}

float HostEditorVelaBannersService::GetAdHeight() {
    VelaBannersDebug* simulator = VelaBannersDebug::Instance();
    return simulator ? simulator->_AdHeight : 0.0f;
}

bool HostEditorVelaBannersService::IsActive() {
    VelaBannersDebug* simulator = VelaBannersDebug::Instance();
    return simulator && simulator->_active;
}

}  // namespace Corvane::Plugins::Vela
