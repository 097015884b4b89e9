// VelaExternalConfiguration: the remote configuration service (A/B test groups) as the SDK manager
// hands it out, a wrapper over the platform implementation chosen at construction.
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_external_configuration.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

class VelaExternalConfiguration : public IVelaExternalConfiguration {
  public:
    // Throws std::runtime_error "Platform not supported for External Configuration." on other
    // platforms.
    explicit VelaExternalConfiguration(IVelaServiceManager* sm);
    ~VelaExternalConfiguration() override;

    bool Setup() override { return _impl->Setup(); }
    NullableString GetExperimentGroup() override { return _impl->GetExperimentGroup(); }
    IVelaExternalConfiguration* GetImplementation() override { return _impl.get(); }
    void velaStartedEvent() override { _impl->velaStartedEvent(); }

  private:
    std::unique_ptr<IVelaExternalConfiguration> _impl;
};

}  // namespace Corvane::Plugins::Vela
