// InterstitialLocation: the named places where an interstitial may be shown, and their location
// names.
#pragma once

#include <cstdint>

#include "sdk/contracts/vela_enum.h"

namespace Corvane::Plugins::Vela {

// Only places an interstitial can be shown; the app-shelf names ("moreApps",
// "moreAppsInThisSeries") exist only as VelaLocation constants.
enum class InterstitialLocation : int32_t {
    SESSION_START = 0,
    SCENE_TRANSITIONS = 1,
    ACHIEVEMENT_WON = 2,
    BACK_TO_MAIN_MENU = 3,
    FAIL = 4,
    GENERIC_LOCATION = 5,
    IN_SCENE = 6,
    POST_LEVEL = 7,
    PRE_LEVEL = 8,
    REPLAY_LEVEL = 9,
    RETRY = 10,
};

template <>
struct VelaEnumInfo<InterstitialLocation> {
    static constexpr std::array<VelaEnumMember<InterstitialLocation>, 11> members{{
        {InterstitialLocation::SESSION_START, "SESSION_START"},
        {InterstitialLocation::SCENE_TRANSITIONS, "SCENE_TRANSITIONS"},
        {InterstitialLocation::ACHIEVEMENT_WON, "ACHIEVEMENT_WON"},
        {InterstitialLocation::BACK_TO_MAIN_MENU, "BACK_TO_MAIN_MENU"},
        {InterstitialLocation::FAIL, "FAIL"},
        {InterstitialLocation::GENERIC_LOCATION, "GENERIC_LOCATION"},
        {InterstitialLocation::IN_SCENE, "IN_SCENE"},
        {InterstitialLocation::POST_LEVEL, "POST_LEVEL"},
        {InterstitialLocation::PRE_LEVEL, "PRE_LEVEL"},
        {InterstitialLocation::REPLAY_LEVEL, "REPLAY_LEVEL"},
        {InterstitialLocation::RETRY, "RETRY"},
    }};
};

// The location name the location manager knows the place by ("sessionStart" ... "retry");
// nullptr (none) for a value outside SESSION_START..RETRY.
constexpr const char* InterstitialLocationName(InterstitialLocation location) {
    switch (location) {
        case InterstitialLocation::SESSION_START:
            return "sessionStart";
        case InterstitialLocation::SCENE_TRANSITIONS:
            return "sceneTransitions";
        case InterstitialLocation::ACHIEVEMENT_WON:
            return "achievementWon";
        case InterstitialLocation::BACK_TO_MAIN_MENU:
            return "backToMainMenu";
        case InterstitialLocation::FAIL:
            return "fail";
        case InterstitialLocation::GENERIC_LOCATION:
            return "genericLocation";
        case InterstitialLocation::IN_SCENE:
            return "inScene";
        case InterstitialLocation::POST_LEVEL:
            return "postLevel";
        case InterstitialLocation::PRE_LEVEL:
            return "preLevel";
        case InterstitialLocation::REPLAY_LEVEL:
            return "replayLevel";
        case InterstitialLocation::RETRY:
            return "retry";
    }
    return nullptr;
}

}  // namespace Corvane::Plugins::Vela
