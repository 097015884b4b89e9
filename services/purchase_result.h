// PurchaseResult: what the facade's purchase and restore promises resolve with.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Corvane {

struct PurchaseResult {
    PurchaseResult() = default;
    PurchaseResult(std::optional<std::string> itemId, bool succeeded)
        : id(std::move(itemId)), success(succeeded) {}

    // The product bought; none for restores and for some failures.
    std::optional<std::string> id;
    bool success = false;

    bool operator==(const PurchaseResult&) const = default;
};

}  // namespace Corvane
