// VelaRateUsService: the SDK's rules for the rate-us prompt: satisfaction points against a
// threshold, a cool-down in minutes since the last display, and a never-show choice, with the last
// display and the never-show choice kept across runs in the preference store.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sdk/contracts/i_vela_rate_us.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Main thread only. Stored keys: "neverShow" (int, 1 = never), "satisfactionPoints" (int, written
// only when points reset to 0), "lastDisplayed" (text, local date and time), "lastUpdatedVersion"
// (int, the application version with its dots removed).
class VelaRateUsService : public IVelaRateUs {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Reads the threshold and cool-down from the SDK manager's local configuration ("rateUs" ->
    // "satisfactionPointsThreshold" / "coolDown", 0 when missing) and the stored keys. The service
    // manager is not used.
    explicit VelaRateUsService(IVelaServiceManager* sm);

    // One more point (in memory); whether the prompt may show now. Points are not reset.
    bool SmallSatisfactionPointReached() override;
    // Fills the quota (points = threshold + 1, in memory); whether the prompt may show now.
    bool LargeSatisfactionPointReached() override;
    // Whether the prompt may show now; a true answer also resets the points to 0.
    bool ShouldShowRateUs() override;
    // Records a display now, which restarts the cool-down. Opens no dialog or store page.
    void Show(bool userAction) override;
    // One-way: nothing clears it, in memory or in the store.
    void NeverShow() override;

    void velaStartedEvent() override {}
    IVelaRateUs* GetImplementation() { return this; }

    // The clock the cool-down reads; nullptr goes back to the system clock. For tests.
    static void SetClock(std::function<TimePoint()> clock);

    // The stored form of a display time: local time as "MM/dd/yyyy HH:mm:ss".
    static std::string FormatDisplayTime(TimePoint time);
    // Reads what FormatDisplayTime writes, and the other common local forms ("yyyy-MM-dd
    // HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "MM/dd/yyyy h:mm:ss AM", a date alone). nullopt for text
    // it cannot read.
    static std::optional<TimePoint> ParseDisplayTime(const std::string& text);

  private:
    bool ShouldShow(bool resetPoints);
    void CheckVersion();
    void ResetPoints();
    static TimePoint Now();

    int32_t _satisfactionPointsThreshold = 0;
    int32_t _coolDown = 0;  // minutes
    int32_t _satisfactionPoints = 0;
    bool _neverShow = false;
    std::optional<TimePoint> _lastDisplayed;  // nullopt: never displayed (the minimum date)
};

}  // namespace Corvane::Plugins::Vela
