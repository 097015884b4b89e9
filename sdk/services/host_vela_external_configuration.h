// HostVelaExternalConfiguration: the editor's remote configuration: set up, in no test group.
#pragma once

#include "sdk/contracts/i_vela_external_configuration.h"

namespace Corvane::Plugins::Vela {

class HostVelaExternalConfiguration : public IVelaExternalConfiguration {
  public:
    bool Setup() override { return true; }
    NullableString GetExperimentGroup() override { return std::nullopt; }
    IVelaExternalConfiguration* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
