// HostEditorVelaAppLifeCycleManager: resume classification, the ready check and the time-out.
#include "sdk/services/host_editor_vela_app_life_cycle_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/json.h"
#include "sdk/events/vela_event_system.h"
#include "sdk/platform/i_vela_service_manager.h"

namespace Corvane::Plugins::Vela {

namespace {
// Measures pauses in real time and holds back the ready message until its conditions are met.
// AppIsReady, SplashIsDone and the time-out coroutine can come in any order: each sets its flag
// and calls CheckReady, which sends the message once nothing is outstanding. OnPaused stores the
// time from which OnResume measures. SetConfigParams starts the time-out, and a ready message sent
// while it waits disarms it.
constexpr const char* kEventSystemObjectName = "VelaEventSystem";
}

// The pause clock starts at construction, so a resume with no earlier pause is measured from
// there. A null sm leaves _sm null, which IsSplashEnabled treats as no splash.
HostEditorVelaAppLifeCycleManager::HostEditorVelaAppLifeCycleManager(IVelaServiceManager* sm)
    : _pausedTime(engine::Time::realtimeSinceStartup),
      _sm(sm ? sm->GetImplementation() : nullptr) {}

HostEditorVelaAppLifeCycleManager::~HostEditorVelaAppLifeCycleManager() = default;

AppLifeCycleResumeState HostEditorVelaAppLifeCycleManager::OnResume() {
    AppLifeCycleResumeState state = _nextState;
    float elapsed = engine::Time::realtimeSinceStartup - _pausedTime;
    if (elapsed >= kNewSessionSeconds) state = AppLifeCycleResumeState::ALCRS_NEW_SESSION;
    // Must follow the new-session test: a pause of 3600 s passes both, and the later assignment
    // wins; 400 s passes just the first.
    if (engine::Time::realtimeSinceStartup - _pausedTime >= kRestartAppSeconds)
        state = AppLifeCycleResumeState::ALCRS_RESTART_APP;
    _nextState = AppLifeCycleResumeState::ALCRS_RESUME;
    return state;
}

void HostEditorVelaAppLifeCycleManager::OnPaused() {
    _pausedTime = engine::Time::realtimeSinceStartup;
}

void HostEditorVelaAppLifeCycleManager::AppIsReady() {
    _appIsReady = true;
    CheckReady();
}

void HostEditorVelaAppLifeCycleManager::SplashIsDone() {
    _splashIsDone = true;
    CheckReady();
}

void HostEditorVelaAppLifeCycleManager::SetConfigParams(int64_t, int64_t,
                                                        int64_t velaReadyTimeout) {
    engine::GameObject* go = engine::GameObject::Find(kEventSystemObjectName);
    if (!go) return;
    auto* eventSystem = go->GetComponent<VelaEventSystem>();
    if (!eventSystem || !eventSystem->isActiveAndEnabled()) return;
    _callAppIsReadyForTimeOut = true;
    eventSystem->StartCoroutine(ReadyTimeOut(this, _alive, static_cast<float>(velaReadyTimeout)));
}

engine::Coroutine HostEditorVelaAppLifeCycleManager::ReadyTimeOut(
    HostEditorVelaAppLifeCycleManager* self, std::weak_ptr<int> alive, float seconds) {
    co_await engine::Seconds(seconds);
    // self may be dangling after the wait, so the token is tested before self is touched.
    if (alive.expired()) co_return;
    if (self->_callAppIsReadyForTimeOut) {
        // The time-out replaces only the app's own signal; an enabled splash that is unfinished
        // still holds the message back.
        self->_appIsReady = true;
        self->CheckReady();
    }
}

void HostEditorVelaAppLifeCycleManager::CheckReady() {
    if (!_appIsReady) return;
    if (!_splashIsDone && IsSplashEnabled()) return;
    engine::GameObject* go = engine::GameObject::Find(kEventSystemObjectName);
    if (!go) return;
    // Cleared only once the target object is found; until then a pending time-out can still try
    // again.
    _callAppIsReadyForTimeOut = false;
    go->SendMessage("OnVelaReady", "", engine::SendMessageOptions::RequireReceiver);
}

bool HostEditorVelaAppLifeCycleManager::IsSplashEnabled() const {
    if (!_sm || !_sm->GetSplashService()) return false;
    NullableString configJson = _sm->ConfigJson();
    if (!configJson) return false;
    engine::Json config;
    std::string error;
    if (!engine::ParseJson(*configJson, config, error) || !config.is_object()) return false;
    auto splash = config.find("splash");
    if (splash == config.end() || !splash->is_object()) return false;
    auto enabled = splash->find("enabled");
    // The value must be text: "Yes" is lowered to "yes" and counts, but a JSON true does not.
    if (enabled == splash->end() || !enabled->is_string()) return false;
    std::string text = enabled->get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "yes";
}

}  // namespace Corvane::Plugins::Vela
