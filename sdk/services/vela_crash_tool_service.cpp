// VelaCrashToolService: platform choice and the start bread crumb.
#include "sdk/services/vela_crash_tool_service.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "sdk/core/vela_serialized_data.h"
#include "sdk/core/vela_type_registry.h"
#include "sdk/platform/i_vela_service_manager.h"
#include "sdk/services/android_vela_crash_tool.h"
#include "sdk/services/host_editor_vela_crash_tool.h"
#include "sdk/services/iphone_vela_crash_tool.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// The SDK manager finds this service by its class name.
VELA_REGISTER_SERVICE_TYPE(VelaCrashToolService);

VelaCrashToolService::VelaCrashToolService(IVelaServiceManager* sm) {
    switch (CurrentVelaPlatformFamily()) {
        case VelaPlatformFamily::Editor:
            _impl = std::make_unique<HostEditorVelaCrashTool>();
            break;
        case VelaPlatformFamily::IPhone:
            _impl = std::make_unique<IphoneVelaCrashTool>();
            break;
        case VelaPlatformFamily::Android:
            _impl = std::make_unique<AndroidVelaCrashTool>(sm ? sm->GetImplementation() : nullptr);
            break;
        case VelaPlatformFamily::Unsupported:
            throw std::runtime_error("Platform not supported for CrashTool.");
    }
}

VelaCrashToolService::~VelaCrashToolService() = default;

void VelaCrashToolService::velaStartedEvent() {
    ClearAllBreradCrumbs();
    if (const VelaSerializedData* build = VelaSerializedData::Instance()) {
        AddBreadCrumb(build->ToString());
    } else {
        // A build without its record still starts; the crash reports then carry no build line.
        engine::Log::Warning("VelaCrashToolService: no VelaSerializedData, no build bread crumb");
    }
    _impl->velaStartedEvent();
}

}  // namespace Corvane::Plugins::Vela
