// VelaLocationManagerService: the interstitial location service as the SDK manager hands it out,
// a wrapper over the platform implementation chosen at construction. It holds the game's music
// while a location shows.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_location_manager_service.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaLocationManagerService : public IVelaLocationManagerService {
  public:
    // Throws std::runtime_error "Platform not supported for VelaLocationManagerService." on
    // other platforms.
    explicit VelaLocationManagerService(IVelaServiceManager* sm);
    ~VelaLocationManagerService() override;

    bool Setup() override { return _impl->Setup(); }
    // Pauses the music ("locMgr", with the location's status as attributes) and shows the
    // location; a show that fails (0) releases the pause at once. A shown location releases it
    // through its closed or shown-failed message.
    int64_t Show(const NullableString& location) override;
    int64_t LocationStatus(const NullableString& location) override {
        return _impl->LocationStatus(location);
    }
    // Whether the location's status is non-zero.
    bool IsLocationReady(const NullableString& location) override;
    bool IsViewVisible() override { return _impl->IsViewVisible(); }
    void ReportLocation(const NullableString& location) override {
        _impl->ReportLocation(location);
    }
    IVelaLocationManagerService* GetImplementation() override { return _impl->GetImplementation(); }
    NullableString GetLocations() override { return _impl->GetLocations(); }
    void LevelOfFirstPopupStatus(bool enabled) override { _impl->LevelOfFirstPopupStatus(enabled); }
    void velaStartedEvent() override { _impl->velaStartedEvent(); }

  private:
    std::unique_ptr<IVelaLocationManagerService> _impl;
};

}  // namespace Corvane::Plugins::Vela
