// SdkManager: VelaMgr::Instance without the exception, its refusal logged once per run.
#include "services/sdk_manager.h"

#include <atomic>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "sdk/core/vela_mgr.h"

namespace Corvane {
namespace {

std::atomic<bool> g_refusalLogged{false};

// The platform is fixed for a run, so the manager's refusal is the same every time it is asked:
// saying it once keeps the log readable where every SDK access asks again.
void LogRefusalOnce(const std::string& reason) {
    if (!g_refusalLogged.exchange(true)) engine::Log::Error(reason);
}

}  // namespace

Plugins::Vela::VelaMgr* SdkManager::Get() {
    try {
        return Plugins::Vela::VelaMgr::Instance();
    } catch (const std::exception& e) {
        LogRefusalOnce(e.what());
    } catch (...) {
        LogRefusalOnce("VelaMgr could not be created");
    }
    return nullptr;
}

void SdkManager::ResetForTests() {
    g_refusalLogged.store(false);
}

}  // namespace Corvane
