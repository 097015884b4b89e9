// Const: the channel ads bridge's command codes, reply keys, channel identifiers and the global
// switches the switch-state server's answer sets.
#pragma once

#include <string>

namespace Corvane {

// Main thread only (the switches are written by the switch-state request and read by the bridge).
class Const {
  public:
    static constexpr int NATIVE_CMD_INIT = 1;
    static constexpr int NATIVE_CMD_INIT_AD = 2;
    static constexpr int NATIVE_CMD_HIDE_COVER = 3;
    static constexpr int NATIVE_CMD_VIBRATE = 4;
    static constexpr int NATIVE_CMD_SHOW_MORE = 5;
    static constexpr int CMD_SHOW_VIEDO = 6;
    static constexpr int CMD_SHOW_INTERSTITIAL = 7;
    static constexpr int CMD_CLOSE_VIEDO = 8;
    static constexpr int CMD_CLOSE_INTERSTITIAL = 9;
    static constexpr int CMD_SHOW_BANNER = 10;
    static constexpr int CMD_HIDE_BANNER = 11;

    static constexpr const char* FLAG = "flag";
    static constexpr const char* FLAG_TRUE = "1";
    static constexpr const char* FLAG_FALSE = "0";

    static constexpr int GAME_ID = 1057;
    static constexpr int PLAT_ID = 1117;
    static constexpr int VERSION_CODE = 1100;

    // The switch-state server's address. Empty means the one built from the switch-state host
    // in content/config.json (see ServerUrl); tests point it at a local server.
    static inline std::string SERVER_URL;

    static inline bool adShow = false;
    static inline bool permanent_banner = false;
    static inline bool inference_status = false;
    static inline bool little_native_ad = false;
    static inline bool box_status = false;
    static inline bool table_screen = false;
    static inline int table_screen_rate = 50;
    static inline int interstitialRate = 0;
    static inline int notchHeight = 0;
    static inline bool forceToExit = false;
    static inline bool excludeForce = true;
    static inline bool autoVedio = false;

    // SERVER_URL, or the configured https://<switchStateHost>/s/SwitchingState.aspx.
    static std::string ServerUrl();
    // Every switch back to its initial value (a new run; tests).
    static void ResetSwitches();
};

}  // namespace Corvane
