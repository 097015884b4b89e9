// SubscriptionItemInfoResult: the three-valued answer of a subscription detail.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane {

enum class SubscriptionItemInfoResult : int32_t {
    True = 0,
    False = 1,
    Unsupported = 2,  // the store cannot tell
};

}  // namespace Corvane

namespace Corvane::Plugins::Vela {

template <>
struct VelaEnumInfo<Corvane::SubscriptionItemInfoResult> {
    static constexpr std::array<VelaEnumMember<Corvane::SubscriptionItemInfoResult>, 3> members{{
        {Corvane::SubscriptionItemInfoResult::True, "True"},
        {Corvane::SubscriptionItemInfoResult::False, "False"},
        {Corvane::SubscriptionItemInfoResult::Unsupported, "Unsupported"},
    }};
};

}  // namespace Corvane::Plugins::Vela
