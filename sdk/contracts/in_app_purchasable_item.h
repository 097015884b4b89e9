// InAppPurchasableItem: what the store says about one product (id, texts, price, receipt).
#pragma once

#include <optional>
#include <string>

namespace Corvane {

// A plain value; copies are independent. Texts may be none when the store sent nothing.
struct InAppPurchasableItem {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> localizedPrice;
    std::optional<std::string> receipt;
    std::optional<std::string> transactionId;
    std::optional<std::string> currency;
    bool isSubscription = false;
};

}  // namespace Corvane
