// RateUsData: the level queries and the asset file.
#include "services/rate_us_data.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"

namespace Corvane {

// Level queries match exactly against satisfactionLevels, so with the default list 25 is a hit and
// 26 is not. Load starts from an object holding that default list, lets VisitFields overwrite it
// from the parsed JSON, and returns it only when no step reported an error.
bool RateUsData::IsSatisfactionPoint(int32_t level) const {
    return std::find(satisfactionLevels.begin(), satisfactionLevels.end(), level) !=
           satisfactionLevels.end();
}

bool RateUsData::IsFirstStasifactionPoint(int32_t level) const {
    // First means first in the list, not lowest: {25, 5} answers true for 25.
    return !satisfactionLevels.empty() && satisfactionLevels.front() == level;
}

void RateUsData::VisitFields(engine::FieldVisitor& v) {
    v.Field("satisfactionLevels", satisfactionLevels);
}

std::shared_ptr<RateUsData> RateUsData::Load(const std::string& contentPath) {
    std::string text, error;
    engine::Json json;
    // Parsing runs only after a successful read, so error holds the message of whichever step
    // failed.
    if (!engine::Content::ReadText(contentPath, text, error) ||
        !engine::ParseJson(text, json, error)) {
        engine::Log::Error("RateUsData '" + contentPath + "': " + error);
        return nullptr;
    }
    auto data = std::make_shared<RateUsData>();
    engine::FieldVisitor visitor(engine::FieldVisitor::Mode::Load, &json, nullptr);
    data->VisitFields(visitor);
    if (!visitor.errors().empty()) {
        // The visitor can gather several errors; each is logged before the object is dropped.
        for (const auto& e : visitor.errors())
            engine::Log::Error("RateUsData '" + contentPath + "': " + e);
        return nullptr;
    }
    return data;
}

}  // namespace Corvane
