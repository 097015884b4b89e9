// SettingsUI: the settings screen's companion that asks the SDK's consent service whether a
// privacy-policy option belongs on the screen. This game shows none, so the answer is not used.
#pragma once

#include "engine/core/component.h"

class SettingsUI : public engine::Behaviour {
    ENGINE_COMPONENT(SettingsUI)
  public:
    void Awake() override;
};
