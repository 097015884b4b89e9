// ConsentFormType: which consent form the remote configuration asks for; sent by member name.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

enum class ConsentFormType : int32_t {
    NONE = 0,
    ANY = 1,
    NO_PURCHASE = 2,
};

template <>
struct VelaEnumInfo<ConsentFormType> {
    static constexpr std::array<VelaEnumMember<ConsentFormType>, 3> members{{
        {ConsentFormType::NONE, "NONE"},
        {ConsentFormType::ANY, "ANY"},
        {ConsentFormType::NO_PURCHASE, "NO_PURCHASE"},
    }};
};

}  // namespace Corvane::Plugins::Vela
