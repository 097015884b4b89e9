// GameManager: the application root of the main scene. It registers itself as the one instance
// when created and holds the shared catalogs every level reads (skins; the level catalog and the
// scene flow join it later).
#pragma once

#include <memory>

#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ptr.h"

class GameManager : public engine::Behaviour {
    ENGINE_COMPONENT(GameManager)
public:
    // The registered root, null when no main scene is loaded (a level opened on its own) and
    // once the root is destroyed.
    static GameManager* Instance() { return s_instance.get(); }
    static void SetInstance(GameManager* instance) { s_instance = instance; }

    std::shared_ptr<MaterialSkin> stringSkins;  // rope skins, read by ropes when created
    std::shared_ptr<MaterialSkin> boardSkins;   // board skins, read by the level controller
    std::shared_ptr<PrefabSkin> pinSkins;       // pin skins, read by pins when created
    engine::ObjectPtr<engine::GameObject> RateUsPopup;  // the game's rate-us popup object
    engine::ObjectPtr<engine::GameObject> QuitPopUp;    // the quit prompt object

    // Shows the game's rate-us popup object (the RateUsService calls it).
    void ShowRateUs();
    // The application back action, when no screen took the back key: opens the quit prompt, so
    // Escape on the menu offers to quit.
    void ShowQuitPopUp();

    // Created: 60 frames per second, register as Instance, prepare haptics.
    void Awake() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    static inline engine::ObjectPtr<GameManager> s_instance;
};
