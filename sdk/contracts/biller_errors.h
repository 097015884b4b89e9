// BillerErrors: why a billing initialisation or purchase did not go through (NO_ERROR when it did).
#pragma once

#include <cstdint>

namespace Corvane {

// The numbers are the native billing back end's codes.
enum class BillerErrors : int32_t {
    NO_ERROR = 0,
    PURCHASING_UNAVAILABLE = 1,
    ATTEMPTING_TO_PURCHASE_PRODUCT_WITH_SAME_RECEIPT = 2,
    PAYMENT_DECLINED = 3,
    PRODUCT_UNAVAILABLE = 4,
    REMOTE_VALIDATION_FAILED = 5,
    APP_NOT_KNOWN = 6,
    NO_PRODUCTS_AVAILABLE = 7,
    UNKNOWN = 8,
};

}  // namespace Corvane
