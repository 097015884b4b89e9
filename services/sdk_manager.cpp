// SdkManager: VelaMgr::Instance without the exception.
#include "services/sdk_manager.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "sdk/core/vela_mgr.h"

namespace Corvane {

Plugins::Vela::VelaMgr* SdkManager::Get() {
    try {
        return Plugins::Vela::VelaMgr::Instance();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    } catch (...) {
        engine::Log::Error("VelaMgr could not be created");
    }
    return nullptr;
}

}  // namespace Corvane
