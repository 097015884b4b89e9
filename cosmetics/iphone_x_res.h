// iPhoneXRes: moves a UI rectangle down on tall iPhone screens (width / height at most 0.5), so
// it clears the notch.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class RectTransform;
class FieldVisitor;
}  // namespace engine

class iPhoneXRes : public engine::Behaviour {
    ENGINE_COMPONENT(iPhoneXRes)
  public:
    static constexpr float kTallScreenRatio = 0.5f;

    engine::ObjectPtr<engine::RectTransform> rect;
    float nudgeDownBy = 0;  // UI units

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
