// NoAdsButton: the button that buys the no-ads item ("noads"). Clickable exactly while billing
// is ready and the item is not owned; follows billing-ready events while its object is active.
// Where there is no store (no billing service) it hides its object whenever it is shown.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"
#include "services/vela_wrapper.h"

namespace engine {
class Button;
}

namespace Corvane {

class NoAdsButton : public engine::Behaviour {
    ENGINE_COMPONENT(NoAdsButton)
  public:
    static constexpr const char* kItemId = VelaWrapper::kNoAdsItemId;

    engine::ObjectPtr<engine::Button> button;  // the button of its own object

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void VelaWrapperOnOnBillingReady(bool result);
    void RefreshButtonState();
    void OnClick();
};

}  // namespace Corvane
