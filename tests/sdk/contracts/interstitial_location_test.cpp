// Location names: the InterstitialLocation names and the VelaLocation constants the location
// manager is addressed with.
#include "sdk/contracts/interstitial_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sdk/contracts/vela_location.h"

namespace Corvane::Plugins::Vela {
namespace {

// Ties three things together: the InterstitialLocation values, the text InterstitialLocationName
// gives for them, and the VelaLocation constants. Fixed tables pin the exact spelling of both sets
// of names, while the tests that relate one set to the other walk EnumMembers. The relation runs
// one way: each interstitial name must be a constant, but some constants, such as moreApps, have
// no interstitial location.
TEST(InterstitialLocationTest, EveryLocationHasItsLocationName) {
    const std::vector<std::pair<InterstitialLocation, std::string>> cases = {
        {InterstitialLocation::SESSION_START, "sessionStart"},
        {InterstitialLocation::SCENE_TRANSITIONS, "sceneTransitions"},
        {InterstitialLocation::ACHIEVEMENT_WON, "achievementWon"},
        {InterstitialLocation::BACK_TO_MAIN_MENU, "backToMainMenu"},
        {InterstitialLocation::FAIL, "fail"},
        {InterstitialLocation::GENERIC_LOCATION, "genericLocation"},
        {InterstitialLocation::IN_SCENE, "inScene"},
        {InterstitialLocation::POST_LEVEL, "postLevel"},
        {InterstitialLocation::PRE_LEVEL, "preLevel"},
        {InterstitialLocation::REPLAY_LEVEL, "replayLevel"},
        {InterstitialLocation::RETRY, "retry"},
    };
    for (const auto& [location, name] : cases) {
        // The null check has to stop the test first, because comparing a null pointer with a
        // std::string is undefined.
        ASSERT_NE(InterstitialLocationName(location), nullptr) << name;
        EXPECT_EQ(InterstitialLocationName(location), name);
    }
}

TEST(InterstitialLocationTest, AValueOutsideTheEnumerationHasNoName) {
    // Eleven locations are named above, so 11 catches a lookup that counts from 0 and runs one
    // past the last.
    for (int value : {-1, 11, 12, 1000}) {
        EXPECT_EQ(InterstitialLocationName(static_cast<InterstitialLocation>(value)), nullptr)
            << value;
    }
}

TEST(InterstitialLocationTest, AppShelfNamesAreConstantsButNoInterstitialLocation) {
    // Walking the enumeration's own members, and not a list written here, brings a newly added
    // location under the check as well.
    for (const auto& m : EnumMembers<InterstitialLocation>()) {
        // Building the string needs a non-null name, so a member without one breaks this loop.
        // Holding it as std::string also makes the comparisons below go by text and not by
        // address.
        const std::string name = InterstitialLocationName(m.value);
        EXPECT_NE(name, VelaLocation::moreApps);
        EXPECT_NE(name, VelaLocation::moreAppsInThisSeries);
    }
    EXPECT_STREQ(VelaLocation::moreApps, "moreApps");
    EXPECT_STREQ(VelaLocation::moreAppsInThisSeries, "moreAppsInThisSeries");
}

TEST(InterstitialLocationTest, EveryInterstitialLocationNameIsAlsoAVelaLocationConstant) {
    // Kept by hand: a new interstitial location needs its constant added here too, or the search
    // below fails and prints the missing name.
    const std::vector<std::string> constants = {
        VelaLocation::sessionStart,
        VelaLocation::preLevel,
        VelaLocation::sceneTransitions,
        VelaLocation::postLevel,
        VelaLocation::replayLevel,
        VelaLocation::retry,
        VelaLocation::fail,
        VelaLocation::achievementWon,
        VelaLocation::backToMainMenu,
        VelaLocation::genericLocation,
        VelaLocation::inScene,
    };
    for (const auto& m : EnumMembers<InterstitialLocation>()) {
        const std::string name = InterstitialLocationName(m.value);
        EXPECT_NE(std::find(constants.begin(), constants.end(), name), constants.end()) << name;
    }
}

TEST(VelaLocationTest, EachConstantIsItsOwnName) {
    // Covers the constants that no interstitial location uses as well, such as interstitial and
    // the five xmlMarketingHook names.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {VelaLocation::sessionStart, "sessionStart"},
        {VelaLocation::moreApps, "moreApps"},
        {VelaLocation::moreAppsInThisSeries, "moreAppsInThisSeries"},
        {VelaLocation::preLevel, "preLevel"},
        {VelaLocation::sceneTransitions, "sceneTransitions"},
        {VelaLocation::xmlMarketingHook1, "xmlMarketingHook1"},
        {VelaLocation::xmlMarketingHook2, "xmlMarketingHook2"},
        {VelaLocation::xmlMarketingHook3, "xmlMarketingHook3"},
        {VelaLocation::xmlMarketingHook4, "xmlMarketingHook4"},
        {VelaLocation::xmlMarketingHook5, "xmlMarketingHook5"},
        {VelaLocation::postLevel, "postLevel"},
        {VelaLocation::replayLevel, "replayLevel"},
        {VelaLocation::interstitial, "interstitial"},
        {VelaLocation::retry, "retry"},
        {VelaLocation::fail, "fail"},
        {VelaLocation::achievementWon, "achievementWon"},
        {VelaLocation::backToMainMenu, "backToMainMenu"},
        {VelaLocation::genericLocation, "genericLocation"},
        {VelaLocation::inScene, "inScene"},
    };
    // EXPECT_STREQ compares the characters; a plain comparison of two const char* values would
    // compare addresses.
    for (const auto& [constant, name] : cases) EXPECT_STREQ(constant, name);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
