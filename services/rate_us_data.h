// RateUsData: a data asset listing the satisfaction levels at which the game could ask for a
// rating. The prompt trigger does not consult it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace Corvane {

class RateUsData {
  public:
    std::vector<int32_t> satisfactionLevels{5, 25, 55, 85, 105, 135, 165, 195, 225, 255};

    bool IsSatisfactionPoint(int32_t level) const;
    // The list's first element; false for an empty list.
    bool IsFirstStasifactionPoint(int32_t level) const;

    void VisitFields(engine::FieldVisitor& v);
    // A content file {"satisfactionLevels": [...]}; null, with the error logged, when it is
    // missing or malformed.
    static std::shared_ptr<RateUsData> Load(const std::string& contentPath);
};

}  // namespace Corvane
