// starFxController: the timed star reveal.
#include "cosmetics/star_fx_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/message_table.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

void starFxController::Awake() {
    myStarFxController = this;
}

void starFxController::Start() {
    Reset();
}

void starFxController::Reset() {
    // Every star, not only the first three: a longer row would otherwise keep the stars past the
    // third shown from the previous reveal.
    for (auto& star : starFX)
        if (engine::GameObject* go = star.get()) go->SetActive(false);
    currentEa = 0;
    isEnd = false;
    currentDelay = delay;
}

void starFxController::Update() {
    if (!isEnd) {
        currentDelay -= engine::Time::deltaTime;
        if (currentDelay <= 0) {
            const int target = std::clamp(ea, 0, static_cast<int>(starFX.size()));
            // ">=": a count lowered below what is already shown ends the reveal at this step.
            if (currentEa >= target) {
                isEnd = true;
                currentEa = 0;
                currentDelay = delay;
            } else {
                currentDelay = delay;
                if (engine::GameObject* go = starFX[static_cast<size_t>(currentEa)].get()) go->SetActive(true);
                currentEa += 1;
            }
        }
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) Reset();
}

void starFxController::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("starFX", starFX);
    v.Field("ea", ea);
    v.Field("currentEa", currentEa);
    v.Field("delay", delay);
    v.Field("currentDelay", currentDelay);
    v.Field("isEnd", isEnd);
    v.Field("idStar", idStar);
}

void starFxController::RegisterMessages(engine::MessageTable& table) {
    table.Add("Reset", &starFxController::Reset, engine::MessageVisibility::Public);
}

ENGINE_REGISTER_COMPONENT(starFxController);
