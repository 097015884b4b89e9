// IVelaAndroidService: marker for the SDK objects that exist only over the Android native SDK.
#pragma once

namespace Corvane::Plugins::Vela {

class IVelaAndroidService {
  public:
    virtual ~IVelaAndroidService() = default;
};

}  // namespace Corvane::Plugins::Vela
