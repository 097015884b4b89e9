// GameManager: creation and the catalogs.
#include "flow/game_manager.h"

#include "cosmetics/vibrations.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

void GameManager::Awake() {
    engine::Application::targetFrameRate = 60;
    s_instance = this;
    Vibrations::InitIphoneHaptic();
}

void GameManager::OnDestroy() {
    if (s_instance.get() == this) s_instance = nullptr;
}

void GameManager::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("stringSkins", stringSkins);
    v.Field("boardSkins", boardSkins);
    v.Field("pinSkins", pinSkins);
}

ENGINE_REGISTER_COMPONENT(GameManager);
