// ConsentType: the user's advertising consent, exchanged with the native side by member name.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

enum class ConsentType : int32_t {
    PA = 0,   // personalised ads
    NPA = 1,  // non-personalised ads
    UA = 2,   // meaning fixed by the native side
    NE = 3,   // meaning fixed by the native side
    UNKNOWN = 4,
};

template <>
struct VelaEnumInfo<ConsentType> {
    static constexpr std::array<VelaEnumMember<ConsentType>, 5> members{{
        {ConsentType::PA, "PA"},
        {ConsentType::NPA, "NPA"},
        {ConsentType::UA, "UA"},
        {ConsentType::NE, "NE"},
        {ConsentType::UNKNOWN, "UNKNOWN"},
    }};
};

}  // namespace Corvane::Plugins::Vela
