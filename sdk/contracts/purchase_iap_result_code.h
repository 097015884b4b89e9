// PurchaseIAPResultCode: how a store purchase ended.
#pragma once

#include <cstdint>

namespace Corvane {

enum class PurchaseIAPResultCode : int32_t {
    Success = 0,
    Cancelled = 1,
    Failed = 2,
};

}  // namespace Corvane
