// RateUsService: decides whether and how to ask for a rating after a completed level. On Android
// it opens the game's own popup, at most once per run; elsewhere it asks the SDK's rate-us
// service through the facade.
#pragma once

namespace Corvane {

class RateUsService {
  public:
    RateUsService() = delete;

    // The popup was opened in this run (not stored).
    static inline bool DidSeePopup = false;

    // iOS and the macOS editor: always. Otherwise not after the popup was seen, else what the
    // SDK's rate-us service says about a large satisfaction point.
    static bool ShouldShowRateUs();
    static void RequestRateUs();
};

}  // namespace Corvane
