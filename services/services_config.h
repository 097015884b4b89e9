// ServicesConfig: the service hosts and the advertising pace, read from content/config.json.
#pragma once

#include <string>

namespace Corvane {

// Authored settings; the code keeps only the fixed parts of the addresses (scheme and paths).
struct ServicesConfig {
    static constexpr const char* kFile = "config.json";
    static constexpr const char* kPingPath = "/Corvane-Test";
    static constexpr const char* kSwitchStatePath = "/s/SwitchingState.aspx";

    std::string pingHost;         // host[:port] of the connectivity ping endpoint (HTTPS)
    std::string switchStateHost;  // host[:port] of the channel's switch-state server (HTTPS)
    // The simulated channel plugin shows an interstitial at most this often.
    double interstitialIntervalSeconds = 90;

    // "https://<pingHost>/Corvane-Test"; empty when no host is set (the connectivity check then
    // makes no request and the game counts as online).
    std::string PingUrl() const;
    // "https://<switchStateHost>/s/SwitchingState.aspx"; empty when no host is set.
    std::string SwitchStateUrl() const;

    // Read once from the content folder on first use. A missing or malformed file, or a member
    // of the wrong type, is logged and leaves the built-in values for what it could not give.
    static const ServicesConfig& Get();
    // Reads the file again (after the content root changed; tests).
    static void Reload();
    // Parses the file's text over `out`; false with a reason for text that is not an object.
    static bool Parse(const std::string& text, ServicesConfig& out, std::string& error);
};

}  // namespace Corvane
