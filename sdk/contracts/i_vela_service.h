// IVelaService: what every SDK service implements, the common start notification.
#pragma once

namespace Corvane::Plugins::Vela {

// The service interfaces extend this one virtually, so an object that implements several of them
// is still one IVelaService and hears the start notification once.
class IVelaService {
  public:
    virtual ~IVelaService() = default;

    // The SDK has started; the service may begin its work.
    virtual void velaStartedEvent() = 0;
};

}  // namespace Corvane::Plugins::Vela
