// CDPResponse: the game's answer to a change of the cross-device store.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

enum class CDPResponse : int32_t {
    LOCAL = 0,          // keep the local data
    REMOTE = 1,         // take the server's data
    INTERNAL_Vela = 2,  // the SDK answers for itself (nobody in the game listened)
};

template <>
struct VelaEnumInfo<CDPResponse> {
    static constexpr std::array<VelaEnumMember<CDPResponse>, 3> members{{
        {CDPResponse::LOCAL, "LOCAL"},
        {CDPResponse::REMOTE, "REMOTE"},
        {CDPResponse::INTERNAL_Vela, "INTERNAL_Vela"},
    }};
};

}  // namespace Corvane::Plugins::Vela
