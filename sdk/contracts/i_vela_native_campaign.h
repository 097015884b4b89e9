// IVelaNativeCampaign: the SDK service that places native campaign views on screen.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace engine {
class RectTransform;
class Camera;
}  // namespace engine

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaNativeCampaign : public virtual IVelaService {
  public:
    // Shows the campaign over the UI rectangle as seen through `camera`. Neither pointer is kept.
    virtual bool ShowLocation(const NullableString& location, engine::RectTransform* rect,
                              engine::Camera* camera) = 0;
    virtual bool ShowLocation(const NullableString& location, float xPosition, float yPosition,
                              float width, float height, float angle) = 0;
    virtual bool Show(const NullableString& location) = 0;
    virtual bool HideLocation(const NullableString& location) = 0;
    virtual bool Hide(const NullableString& location) = 0;
    virtual bool IsReady(const NullableString& location) = 0;
};

}  // namespace Corvane::Plugins::Vela
