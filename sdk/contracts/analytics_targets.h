// AnalyticsTargets: 64-bit bit masks naming the analytics back ends an event goes to.
#pragma once

#include <cstdint>

namespace Corvane::Plugins::Vela {

// Combine with bitwise or: 5 is Flurry and DeltaDNA together.
class AnalyticsTargets {
  public:
    static constexpr int64_t ANALYTICS_TARGET_FLURRY = 1;
    static constexpr int64_t ANALYTICS_TARGET_CV_ANALYTICS = 2;  // the publisher's own analytics
    static constexpr int64_t ANALYTICS_TARGET_DELTA_DNA = 4;
    // Flurry and the publisher's own analytics; DeltaDNA is not one of the internal targets.
    static constexpr int64_t ANALYTICS_Vela_INTERNAL_TARGETS = 3;
};

}  // namespace Corvane::Plugins::Vela
