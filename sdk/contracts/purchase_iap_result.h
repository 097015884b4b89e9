// PurchaseIAPResult: the record the SDK's purchase event carries (the item, the outcome, the
// error). The SDK raises it and the game's facade reads it, so it lives with the SDK contracts.
#pragma once

#include "sdk/contracts/biller_errors.h"
#include "sdk/contracts/in_app_purchasable_item.h"
#include "sdk/contracts/purchase_iap_result_code.h"

namespace Corvane {

struct PurchaseIAPResult {
    PurchaseIAPResult() = default;
    // The item is copied whole, so the record stays valid after the caller's item is gone.
    PurchaseIAPResult(const InAppPurchasableItem& item, PurchaseIAPResultCode resultCode,
                      BillerErrors errorCode)
        : purchasedItem(item), result(resultCode), error(errorCode) {}

    InAppPurchasableItem purchasedItem;
    PurchaseIAPResultCode result = PurchaseIAPResultCode::Failed;
    BillerErrors error = BillerErrors::UNKNOWN;
};

}  // namespace Corvane
