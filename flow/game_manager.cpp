// GameManager: creation and the catalogs.
#include "flow/game_manager.h"

#include "cosmetics/quit_pop_up.h"
#include "cosmetics/vibrations.h"
#include "engine/platform/application.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "services/rate_us_popup.h"

void GameManager::Awake() {
    engine::Application::targetFrameRate = 60;
    s_instance = this;
    Vibrations::InitIphoneHaptic();
}

void GameManager::OnDestroy() {
    if (s_instance.get() == this) s_instance = nullptr;
}

void GameManager::ShowRateUs() {
    if (engine::GameObject* popup = RateUsPopup.get()) {
        popup->SetActive(true);
    } else {
        Corvane::RateUsPopup::ShowPopup();  // a scene authored without the reference
    }
}

void GameManager::ShowQuitPopUp() {
    if (engine::GameObject* prompt = QuitPopUp.get()) {
        prompt->SetActive(true);
    } else {
        ::QuitPopUp::ShowQuitPrompt();
    }
}

void GameManager::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("stringSkins", stringSkins);
    v.Field("boardSkins", boardSkins);
    v.Field("pinSkins", pinSkins);
    v.Field("RateUsPopup", RateUsPopup);
    v.Field("QuitPopUp", QuitPopUp);
}

ENGINE_REGISTER_COMPONENT(GameManager);
