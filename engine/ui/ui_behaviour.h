// UIBehaviour: the base of UI components; makes sure the object has a RectTransform.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Behaviour {
  public:
    // The object's rectangle (added on first use when content did not give one).
    RectTransform* rectTransform() const;
    void Awake() override;
};

}  // namespace engine
