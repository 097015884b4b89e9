// IphoneVelaExternalConfiguration: the remote configuration over the iPhone native SDK (a
// stand-in in this build, whose test group is "what?").
#pragma once

#include "sdk/contracts/i_vela_external_configuration.h"
#include "sdk/native/iphone_vela_analytics_native.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaExternalConfiguration : public IVelaExternalConfiguration {
  public:
    bool Setup() override {
        native::setupDelegate();
        return true;
    }
    NullableString GetExperimentGroup() override {
        const char* group = native::velaExtConfigurationGetExperimentGroup();
        return group ? NullableString(group) : std::nullopt;
    }
    IVelaExternalConfiguration* GetImplementation() override { return this; }
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
