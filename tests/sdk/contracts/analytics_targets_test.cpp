// Bit-mask constants: analytics targets and location attributes are combined with bitwise or.
#include "sdk/contracts/analytics_targets.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "sdk/contracts/location_mgr_attributes.h"

namespace Corvane::Plugins::Vela {
namespace {

// Pins the numeric values of the SDK's flag constants and then checks the masks built from them,
// so that a renumbered or overlapping bit fails here.
TEST(AnalyticsTargetsTest, TargetsAreDistinct64BitBits) {
    // decltype of a named constant keeps its const, so the type compared is const int64_t and not
    // int64_t.
    static_assert(
        std::is_same_v<decltype(AnalyticsTargets::ANALYTICS_TARGET_FLURRY), const int64_t>);
    EXPECT_EQ(AnalyticsTargets::ANALYTICS_TARGET_FLURRY, 1);
    EXPECT_EQ(AnalyticsTargets::ANALYTICS_TARGET_CV_ANALYTICS, 2);
    EXPECT_EQ(AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA, 4);
}

TEST(AnalyticsTargetsTest, InternalTargetsAreFlurryAndTheOwnAnalyticsButNotDeltaDna) {
    // In numbers, 1 | 2 = 3, and 3 & 4 = 0 leaves DeltaDNA out.
    EXPECT_EQ(AnalyticsTargets::ANALYTICS_Vela_INTERNAL_TARGETS,
              AnalyticsTargets::ANALYTICS_TARGET_FLURRY |
                  AnalyticsTargets::ANALYTICS_TARGET_CV_ANALYTICS);
    EXPECT_EQ(AnalyticsTargets::ANALYTICS_Vela_INTERNAL_TARGETS &
                  AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA,
              0);
    // The SDK facade's timed events go to Flurry and DeltaDNA together.
    EXPECT_EQ(
        AnalyticsTargets::ANALYTICS_TARGET_FLURRY | AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA,
        5);
}

TEST(LocationMgrAttributesTest, AttributesAreFlagsThatCombine) {
    static_assert(std::is_same_v<decltype(LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC),
                                 const int64_t>);
    // Zero has no bit of its own, so "no source" cannot be found with a bitwise and; it is the
    // absence of the other flags.
    EXPECT_EQ(LocationMgrAttributes::LOCATION_MGR_ATTR_NO_SOURCE, 0);
    EXPECT_EQ(LocationMgrAttributes::LOCATION_MGR_ATTR_SOURCE_EXIST, 1);
    EXPECT_EQ(LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, 2);
    const int64_t both = LocationMgrAttributes::LOCATION_MGR_ATTR_SOURCE_EXIST |
                         LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC;
    EXPECT_EQ(both, 3);
    // Masking 3 with 2 gives 2, so a flag is tested against 0, not against 1.
    EXPECT_NE(both & LocationMgrAttributes::LOCATION_MGR_ATTR_PLAYING_MUSIC, 0);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
