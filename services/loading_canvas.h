// LoadingCanvas: the persistent full-screen loading overlay, made from the "LoadingCanvas"
// template on first use and switched on and off by the scene flow while levels load and while
// interstitials are requested.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class GameObject;
class FieldVisitor;
}  // namespace engine

namespace Corvane {

class LoadingCanvas : public engine::Behaviour {
    ENGINE_COMPONENT(LoadingCanvas)
  public:
    static constexpr const char* kResource = "LoadingCanvas";

    // The part that is shown and hidden (set in the template).
    engine::ObjectPtr<engine::GameObject> root;

    // Shows or hides the overlay, making it first when there is none. A missing template is
    // logged by the resource loader and the call does nothing.
    static void Toggle(bool toggle);
    // The overlay in use, made from the template when there is none (null when it cannot be).
    static LoadingCanvas* Instance();

    void Awake() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    static inline engine::ObjectPtr<LoadingCanvas> _instance;
};

}  // namespace Corvane
