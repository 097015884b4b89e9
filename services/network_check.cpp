// NetworkCheck: the connectivity loop.
#include "services/network_check.h"

#include "engine/core/coroutine.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/scene/component_registry.h"
#include "services/no_internet_hud.h"
#include "services/services_config.h"

namespace Corvane {

void NetworkCheck::Start() {
    baseUrl_ = _networkCheckUrl.empty() ? ServicesConfig::Get().PingUrl() : _networkCheckUrl;
    if (baseUrl_.empty()) {
        // Nothing to ask: a build without a ping endpoint counts as online rather than looking
        // a name up every few seconds and calling itself offline.
        engine::Log::Info("Network Check::No ping host configured, counting as online");
        _isConnected = true;
        return;
    }
    StartCoroutine(ConnectionLoop());
}

void NetworkCheck::ShowNoInternetConnectionMessage() {
    NoInternetHUD::Show();
}

std::string NetworkCheck::NextCheckUrl() {
    std::uniform_int_distribution<int> pick(1, 99999999);
    return baseUrl_ + "?p=" + std::to_string(pick(random_));
}

void NetworkCheck::BeginCheck() {
    engine::Log::Info("Network Check::Testing Connection");
    request_ = engine::WebRequest::Get(NextCheckUrl());
    request_->SendWebRequest();
}

void NetworkCheck::FinishCheck() {
    // Any bytes count: the status code and the body are not looked at.
    _isConnected = request_ && request_->isDone() && request_->downloadedBytes() > 0;
    request_.reset();
    ++checksCompleted_;
}

engine::Coroutine NetworkCheck::ConnectionLoop() {
    // The steps live outside the coroutine body, and the wait captures only `this` (the
    // routine stops with its object): GCC 12 mishandles objects owned by temporaries inside a
    // co_await expression.
    for (;;) {
        BeginCheck();
        co_await engine::Until([this] { return !request_ || request_->isDone(); });
        FinishCheck();
        co_await engine::Seconds(_checkDelayTime);
    }
}

ENGINE_REGISTER_COMPONENT(NetworkCheck);

}  // namespace Corvane
