// Toggle: a Selectable with an on/off state that a click flips; shows its check mark when on.
#pragma once

#include <string>

#include "engine/ui/persistent_event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
  public:
    // The check mark, visible while on.
    ObjectPtr<Graphic> graphic;
    PersistentEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;

    void SetIsOnMessage(const std::string& value);
    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
