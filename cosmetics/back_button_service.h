// BackButtonService: the one place the back key (Escape) is handled. Screens register while they
// are visible; a press goes to the most recently registered first, and when none consumes it the
// application back action offers to quit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

class BackButtonService : public engine::Behaviour {
    ENGINE_COMPONENT(BackButtonService)
  public:
    static constexpr const char* kObjectName = "BackButtonService";

    // The service in use; made on a persistent object named "BackButtonService" when none exists.
    static BackButtonService* Instance();
    // The service if one exists; never makes one.
    static BackButtonService* InstanceIfAny() { return _instance.get(); }
    // Both go through Instance. Registering a handler already in the list warns and adds it
    // again; Unregister removes its first entry.
    static void Register(IBackButtonHandler* handler);
    static void Unregister(IBackButtonHandler* handler);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    // One back press: the SDK is told, then the handlers from the last registered, then the
    // application back action. Update calls it when Escape went down this frame.
    void ProcessBackPress();

    // The handlers in registration order (tests).
    std::vector<IBackButtonHandler*> handlers() const;

    // The text a handler is named by in log lines: "<object name> (<type>)" for components.
    static std::string HandlerText(IBackButtonHandler* handler);

  private:
    struct Entry {
        IBackButtonHandler* handler = nullptr;
        // Set for handlers that are engine objects: a destroyed handler is skipped, never called.
        std::weak_ptr<engine::ObjectLife> life;
        bool tracked = false;
        bool alive() const;
    };

    void AddHandler(IBackButtonHandler* handler);
    void RemoveHandler(IBackButtonHandler* handler);
    void ApplicationBackAction();

    std::vector<Entry> _backButtonHandlers;
    static inline engine::ObjectPtr<BackButtonService> _instance;
};
