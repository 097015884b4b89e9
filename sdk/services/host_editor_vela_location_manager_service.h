// HostEditorVelaLocationManagerService: the editor's interstitials: every location is ready and a
// shown one opens the full-screen location simulator (VelaLocationDebugButtons).
#pragma once

#include "sdk/contracts/i_vela_location_manager_service.h"

namespace Corvane::Plugins::Vela {

class HostEditorVelaLocationManagerService : public IVelaLocationManagerService {
  public:
    bool Setup() override { return true; }
    // The simulator's answer: 2 (shown, with music).
    int64_t Show(const NullableString& location) override;
    int64_t LocationStatus(const NullableString&) override { return 2; }
    bool IsLocationReady(const NullableString&) override { return true; }
    // Whether the simulator is on screen.
    bool IsViewVisible() override;
    void ReportLocation(const NullableString&) override {}
    IVelaLocationManagerService* GetImplementation() override { return this; }
    NullableString GetLocations() override { return std::string(); }
    void LevelOfFirstPopupStatus(bool) override {}
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
