// VelaLocation: the location names the SDK's location manager understands, as text constants.
#pragma once

namespace Corvane::Plugins::Vela {

// Each constant's value is its own name. Not the game facade's VelaWrapper::VelaLocation
// enumeration: these are the SDK's wire names, a superset of the InterstitialLocation names.
class VelaLocation {
  public:
    static constexpr const char* sessionStart = "sessionStart";
    static constexpr const char* moreApps = "moreApps";
    static constexpr const char* moreAppsInThisSeries = "moreAppsInThisSeries";
    static constexpr const char* preLevel = "preLevel";
    static constexpr const char* sceneTransitions = "sceneTransitions";
    static constexpr const char* xmlMarketingHook1 = "xmlMarketingHook1";
    static constexpr const char* xmlMarketingHook2 = "xmlMarketingHook2";
    static constexpr const char* xmlMarketingHook3 = "xmlMarketingHook3";
    static constexpr const char* xmlMarketingHook4 = "xmlMarketingHook4";
    static constexpr const char* xmlMarketingHook5 = "xmlMarketingHook5";
    static constexpr const char* postLevel = "postLevel";
    static constexpr const char* replayLevel = "replayLevel";
    static constexpr const char* interstitial = "interstitial";
    static constexpr const char* retry = "retry";
    static constexpr const char* fail = "fail";
    static constexpr const char* achievementWon = "achievementWon";
    static constexpr const char* backToMainMenu = "backToMainMenu";
    static constexpr const char* genericLocation = "genericLocation";
    static constexpr const char* inScene = "inScene";
};

}  // namespace Corvane::Plugins::Vela
