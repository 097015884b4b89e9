// NetworkCheck: a best-guess online flag. Every 5 seconds it fetches a tiny resource from the
// SDK's ping endpoint; the last fetch that brought any bytes means online. Purchases consult it.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "engine/core/component.h"

namespace engine {
class WebRequest;
}

namespace Corvane {

class NetworkCheck : public engine::Behaviour {
    ENGINE_COMPONENT(NetworkCheck)
  public:
    // The ping endpoint. Empty means https://<pingHost>/Corvane-Test from content/config.json,
    // taken when the loop starts; tests point it at a local server.
    static inline std::string _networkCheckUrl;

    bool _isConnected = false;     // the last check brought bytes
    float _checkDelayTime = 5.0f;  // seconds between checks

    // The loop starts with the component and runs for the life of its object. With no endpoint
    // (no _networkCheckUrl and no pingHost) there is no loop: no request is made and the
    // connection counts as up.
    void Start() override;

    bool HasInternetConnection() const { return _isConnected; }
    void ShowNoInternetConnectionMessage();

    // The address of one check: the endpoint + "?p=" + r, 1 <= r <= 99,999,999, so no cache
    // answers in the endpoint's place.
    std::string NextCheckUrl();
    // Checks completed so far (tests).
    int checksCompleted() const { return checksCompleted_; }

  private:
    engine::Coroutine ConnectionLoop();
    void BeginCheck();
    void FinishCheck();

    std::string baseUrl_;
    std::shared_ptr<engine::WebRequest> request_;
    std::mt19937 random_{std::random_device{}()};
    int checksCompleted_ = 0;
};

}  // namespace Corvane
