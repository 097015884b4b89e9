// TitleScreen: the start-up screen. It loads the main scene in the background with its
// activation held, lets it take over once the services facade has finished setting up, and
// tells the facade that the app is ready.
#pragma once

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/scene_manager.h"

class TitleScreen : public engine::Behaviour {
    ENGINE_COMPONENT(TitleScreen)
public:
    // The title's decoration; the start-up logic reads none of them.
    engine::ObjectPtr<engine::GameObject> stringObject;
    engine::ObjectPtr<engine::Collider2D> stringCol;
    engine::ObjectPtr<engine::Animator> logoAnim;
    float initialYValue = 0;
    engine::Vec3 initialPosition{};
    bool stringPicked = false;
    // The held load of the main scene.
    std::shared_ptr<engine::AsyncOperation> mainMenu;

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine Launch();
};
