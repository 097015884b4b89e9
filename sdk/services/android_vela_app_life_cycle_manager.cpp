// AndroidVelaAppLifeCycleManager: the state-name mapping of the Android native side.
#include "sdk/services/android_vela_app_life_cycle_manager.h"

#include <string_view>

#include "engine/core/log.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

// Turns state names sent as text into resume states; the mapping is static and does not use the
// manager kept here.
AndroidVelaAppLifeCycleManager::AndroidVelaAppLifeCycleManager(IVelaServiceManager* sm)
    : _sm(dynamic_cast<AndroidVelaServiceMgr*>(sm)) {}

AppLifeCycleResumeState AndroidVelaAppLifeCycleManager::GetResumeStateFromString(
    const NullableString& state) {
    if (state) {
        // Matching is case-sensitive and works both ways: text such as "ALCRS_RESUME:1" can match
        // because it contains a whole member name.
        for (const auto& member : EnumMembers<AppLifeCycleResumeState>()) {
            std::string_view name = member.name;
            if (name.find(*state) != std::string_view::npos ||
                state->find(name) != std::string::npos)
                return member.value;
        }
    }
    // Null text also ends here and is logged as an empty value.
    engine::Log::Error("Didn't match android AppLifeCycleResumeState value of " +
                       state.value_or(std::string()));
    return AppLifeCycleResumeState::ALCRS_RESUME;
}

}  // namespace Corvane::Plugins::Vela
