// DebugAdsButton: the development build's button that flips the services facade's advertisement
// debug switch (rewarded videos count as watched at once, interstitials are skipped); its label
// shows the state. Pair it with DebugOnly so shipped builds hide it.
#pragma once

#include "engine/core/component.h"

class DebugAdsButton : public engine::Behaviour {
    ENGINE_COMPONENT(DebugAdsButton)
public:
    void Awake() override;
    void OnEnable() override;
    void Toggle();

private:
    void RefreshLabel();
};
