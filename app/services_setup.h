// SetUpServices: the player's start-up of the game services: the simulated channel advertising
// plugin per --ads, its placeholder overlay, and the back-key service.
#pragma once

namespace app {

struct PlayerOptions;

// --ads off: no plugin (the bridge finds no activity; the game plays without adverts).
// --ads simulate (the default): placeholder adverts, interstitials paced by the interval in
// content/config.json (the first one interval after start-up). --ads always: an interstitial for
// every request. Call after EngineRuntime::Init; the objects are made on the first frame.
void SetUpServices(const PlayerOptions& options);

}  // namespace app
