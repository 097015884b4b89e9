// CDPReason: why the cross-device store changed.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

// Gives two change reasons fixed numbers and, through VelaEnumInfo, a table of their names.
enum class CDPReason : int32_t {
    SERVER_CHANGE = 0,
    ACCOUNT_CHANGE = 1,
};

template <>
struct VelaEnumInfo<CDPReason> {
    // A new reason needs a row here and a larger count.
    static constexpr std::array<VelaEnumMember<CDPReason>, 2> members{{
        {CDPReason::SERVER_CHANGE, "SERVER_CHANGE"},
        {CDPReason::ACCOUNT_CHANGE, "ACCOUNT_CHANGE"},
    }};
};

}  // namespace Corvane::Plugins::Vela
