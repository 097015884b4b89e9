// LoadingCircle: the loading overlay's spinner, turning at a fixed angular speed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class RectTransform;
class FieldVisitor;
}  // namespace engine

namespace Corvane {

class LoadingCircle : public engine::Behaviour {
    ENGINE_COMPONENT(LoadingCircle)
  public:
    engine::ObjectPtr<engine::RectTransform> rectComponent;  // its own, taken at start
    float rotateSpeed = 200.0f;                              // degrees per second

    void Start() override;
    // Turns by rotateSpeed × the frame's duration about the screen normal, counter-clockwise.
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Corvane
