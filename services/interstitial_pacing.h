// InterstitialPacing: paces the simulated channel plugin's interstitials as a real ad network
// does: at most one every interval (content/config.json), the first one interval after start-up.
// A request that comes too early is answered at once with {"cmd":"9","flag":"0"}. Stands in
// front of the plugin's activity on the Java bridge; the plugin itself is unchanged.
#pragma once

#include <functional>
#include <memory>

#include "engine/platform/java_bridge.h"

namespace engine {
class SimulatedAdsPlugin;
}

namespace Corvane {

class InterstitialPacing {
  public:
    using Clock = std::function<double()>;  // seconds; must not go backwards

    // An activity object that forwards setListener and every command to `inner`, except
    // interstitial requests (cmd 7) that come sooner than `intervalSeconds` after the previous
    // shown one (or after the wrapper was made); those are answered through the listener with
    // flag "0" without reaching `inner`. Thread-safe, like the plugin it wraps.
    static engine::JavaObject Wrap(engine::JavaObject inner, double intervalSeconds, Clock clock);

    // Registers the player class (SimulatedAdsPlugin::kPlayerClass) with its current activity
    // set to a paced wrapper of `plugin`'s activity. The default clock is the frame loop's
    // real-time clock (virtual in headless runs, so runs repeat).
    static void InstallOver(const std::shared_ptr<engine::SimulatedAdsPlugin>& plugin,
                            double intervalSeconds, Clock clock = {});
};

}  // namespace Corvane
