// Button: a Selectable that raises onClick when clicked (a press and a release on it, no drag).
#pragma once

#include <functional>

#include "engine/ui/persistent_event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
  public:
    // An engine::Event<> with calls authored in content; see PersistentEvent.
    PersistentEvent<> onClick;

    // Clicks the button as a tap would (nothing when it is inactive or not interactable).
    void Press();
    void OnPointerClick(PointerEventData& data) override;

    // Called with every button just before its onClick runs (a tap sound, say). One hook for the
    // whole game; an empty function removes it.
    static void SetClickHook(std::function<void(Button&)> hook);

    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
