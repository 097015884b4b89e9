// BackButtonService: registration and dispatch of the back key.
#include "cosmetics/back_button_service.h"

#include <algorithm>

#include "cosmetics/quit_pop_up.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"
#include "flow/game_manager.h"
#include "services/vela_service_source.h"

// A tracked entry lives as long as its engine object. An untracked one passes on a non-null
// pointer alone, so such a handler must unregister before it is deleted.
bool BackButtonService::Entry::alive() const {
    if (!tracked) return handler != nullptr;
    auto l = life.lock();
    // The life record can outlast the object if something else still holds it, so its object
    // pointer is checked as well as the lock.
    return l && l->object;
}

BackButtonService* BackButtonService::Instance() {
    if (BackButtonService* service = _instance.get()) return service;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    // _instance is not assigned here; Awake does that, and later calls rely on it to find this
    // service instead of creating another.
    auto* service = go->AddComponent<BackButtonService>();
    engine::Object::DontDestroyOnLoad(go);
    return service;
}

void BackButtonService::Register(IBackButtonHandler* handler) {
    Instance()->AddHandler(handler);
}
void BackButtonService::Unregister(IBackButtonHandler* handler) {
    Instance()->RemoveHandler(handler);
}

void BackButtonService::Awake() {
    // The last service to wake becomes the one in use, whether Instance made it or not.
    _instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void BackButtonService::OnEnable() {
    // Enabling starts from an empty list, so handlers registered before a disable have to register
    // again.
    _backButtonHandlers.clear();
}

void BackButtonService::OnDestroy() {
    // A service that has already been replaced must not clear its successor's pointer.
    if (_instance.get() == this) _instance = nullptr;
}

std::string BackButtonService::HandlerText(IBackButtonHandler* handler) {
    if (auto* component = dynamic_cast<engine::Component*>(handler)) {
        const std::string& objectName =
            component->gameObject() ? component->gameObject()->name : component->name;
        return objectName + " (" + component->TypeName() + ")";
    }
    return "IBackButtonHandler";
}

void BackButtonService::AddHandler(IBackButtonHandler* handler) {
    if (!handler) return;
    // A dead entry with the same address belonged to an earlier object, so it does not count as a
    // duplicate.
    const bool contained =
        std::any_of(_backButtonHandlers.begin(), _backButtonHandlers.end(),
                    [&](const Entry& e) { return e.handler == handler && e.alive(); });
    if (contained)
        engine::Log::Warning(HandlerText(handler) +
                             " already contained in back button handler list");
    Entry entry;
    entry.handler = handler;
    // The cast crosses from the interface to the engine base; it yields null for plain handlers,
    // which stay untracked.
    if (auto* object = dynamic_cast<engine::Object*>(handler)) {
        entry.life = object->life();
        entry.tracked = true;
    }
    _backButtonHandlers.push_back(entry);
}

void BackButtonService::RemoveHandler(IBackButtonHandler* handler) {
    // Dead entries go too: their memory may be reused by a new handler at the same address.
    std::erase_if(_backButtonHandlers, [](const Entry& e) { return !e.alive(); });
    // The search runs from the oldest entry: with A, B, A listed, removing A leaves B, A, and A is
    // still asked first.
    auto it = std::find_if(_backButtonHandlers.begin(), _backButtonHandlers.end(),
                           [&](const Entry& e) { return e.handler == handler; });
    if (it != _backButtonHandlers.end()) _backButtonHandlers.erase(it);
}

std::vector<IBackButtonHandler*> BackButtonService::handlers() const {
    std::vector<IBackButtonHandler*> out;
    for (const Entry& e : _backButtonHandlers)
        if (e.alive()) out.push_back(e.handler);
    return out;
}

void BackButtonService::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ProcessBackPress();
}

void BackButtonService::ProcessBackPress() {
    engine::Log::Info("===Back Button pressed");
    // The SDK may consume the press; its answer is not used.
    Corvane::VelaServiceSource::Current().OnBackPressed();
    // A snapshot: handlers unregister themselves while they handle the press (a screen closing).
    const std::vector<Entry> snapshot = _backButtonHandlers;
    // With A, B, C registered, C is asked first, then B, then A.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // Checked at each step because a handler called earlier in this press may have destroyed
        // this one. One that was merely unregistered meanwhile is still asked.
        if (!it->alive()) continue;
        // The first handler to return true ends the press, so the quit prompt is reached only when
        // all decline.
        if (it->handler->HandleBackButton()) return;
    }
    engine::Log::Info("===processBackButton");
    ApplicationBackAction();
}

void BackButtonService::ApplicationBackAction() {
    // Nothing to quit to in a browser page: the back key goes no further there.
    if (!engine::Application::canQuit()) return;
    engine::Log::Info("===quit");
    if (GameManager* root = GameManager::Instance()) {
        root->ShowQuitPopUp();
    } else {
        QuitPopUp::ShowQuitPrompt();  // a level or screen played without the main scene
    }
}

ENGINE_REGISTER_COMPONENT(BackButtonService);
