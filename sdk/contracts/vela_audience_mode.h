// VelaAudienceMode: the audience the app is configured for.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

// Numbers the audience modes 0 to 4 and ties each to its own name, so EnumName and ParseEnum can
// turn one into the other.
enum class VelaAudienceMode : int32_t {
    NON_CHILDREN = 0,
    CHILDREN = 1,
    MIXED_NON_CHILDREN = 2,
    MIXED_CHILDREN = 3,
    MIXED_UNKNOWN = 4,
};

template <>
struct VelaEnumInfo<VelaAudienceMode> {
    // The size must equal the number of modes: a row too many does not compile, and a missing one
    // leaves an entry with a null name.
    static constexpr std::array<VelaEnumMember<VelaAudienceMode>, 5> members{{
        {VelaAudienceMode::NON_CHILDREN, "NON_CHILDREN"},
        {VelaAudienceMode::CHILDREN, "CHILDREN"},
        {VelaAudienceMode::MIXED_NON_CHILDREN, "MIXED_NON_CHILDREN"},
        {VelaAudienceMode::MIXED_CHILDREN, "MIXED_CHILDREN"},
        {VelaAudienceMode::MIXED_UNKNOWN, "MIXED_UNKNOWN"},
    }};
};

}  // namespace Corvane::Plugins::Vela
