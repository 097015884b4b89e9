// AppLifeCycleResumeState: how the app came back to the foreground.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

enum class AppLifeCycleResumeState : int32_t {
    ALCRS_NONE = 0,         // no resume information (also the answer of an absent native side)
    ALCRS_RESUME = 1,       // plain resume of the running session
    ALCRS_NEW_SESSION = 2,  // paused long enough to count as a new session
    ALCRS_RESTART_APP =
        3,  // paused long enough to treat the app as restarted; first state after launch
};

template <>
struct VelaEnumInfo<AppLifeCycleResumeState> {
    static constexpr std::array<VelaEnumMember<AppLifeCycleResumeState>, 4> members{{
        {AppLifeCycleResumeState::ALCRS_NONE, "ALCRS_NONE"},
        {AppLifeCycleResumeState::ALCRS_RESUME, "ALCRS_RESUME"},
        {AppLifeCycleResumeState::ALCRS_NEW_SESSION, "ALCRS_NEW_SESSION"},
        {AppLifeCycleResumeState::ALCRS_RESTART_APP, "ALCRS_RESTART_APP"},
    }};
};

}  // namespace Corvane::Plugins::Vela
