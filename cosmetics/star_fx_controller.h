// starFxController: reveals a row of star effect objects one after another, one per `delay`
// seconds, like a star rating appearing. The down-arrow key restarts the reveal.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class FieldVisitor;
class GameObject;
class MessageTable;
}  // namespace engine

class starFxController : public engine::Behaviour {
    ENGINE_COMPONENT(starFxController)
  public:
    std::vector<engine::ObjectPtr<engine::GameObject>> starFX;  // revealed in this order
    // How many stars to reveal; read at every step. A count above the number of star objects
    // reveals them all, a negative one none.
    int ea = 3;
    int currentEa = 0;       // revealed so far
    float delay = 0.35f;     // seconds before each step
    float currentDelay = 0;  // countdown to the next step
    bool isEnd = false;      // the reveal has finished
    int idStar = 0;

    // The most recently created controller (null once it is destroyed).
    static inline engine::ObjectPtr<starFxController> myStarFxController;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Hides every star and starts the reveal again from the first one.
    void Reset();

    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);
};
