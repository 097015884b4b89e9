// GameManager: start-up, the scene flow between the menu and the level scenes, the completed
// count and the catalogs.
#include "flow/game_manager.h"

#include <bit>
#include <string>

#include "cosmetics/quit_pop_up.h"
#include "cosmetics/vibrations.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/scene_manager.h"
#include "flow/grid_manager.h"
#include "flow/level_manager.h"
#include "services/ads_manager_info.h"
#include "services/loading_canvas.h"
#include "services/rate_us_popup.h"
#include "services/send_delta_event.h"
#include "services/vela_wrapper.h"

void GameManager::Awake() {
    engine::Application::targetFrameRate = 60;
    s_instance = this;
    Vibrations::InitIphoneHaptic();
    Corvane::VelaWrapper::Setup();  // not waited on: the title screen already waited for it
}

void GameManager::Start() {
    if (LevelData::TutorialDone()) {
        SetMainMenu();
    } else {
        // The first run goes straight to the tutorial board: the menu (still empty, its grid not
        // yet filled) stays out of sight behind the loading overlay; its backdrop shows.
        if (engine::GameObject* menu = mainMenuCanvas.get()) menu->SetActive(false);
        LoadLevel(0, 1, false);
    }
    Corvane::VelaWrapper::AppIsReady();
}

void GameManager::OnDestroy() {
    if (s_instance.get() == this) s_instance = nullptr;
}

int32_t GameManager::LevelsCompleted() {
    int32_t sum = CountBits(engine::Preferences::GetInt(LevelData::ProgressKey(0), 0));
    for (int g = 1;; ++g) {
        const std::string key = LevelData::ProgressKey(g);
        if (!engine::Preferences::HasKey(key)) break;
        sum += CountBits(engine::Preferences::GetInt(key, 0));
    }
    return sum;
}

bool GameManager::IsBitSet(int32_t b, int32_t pos) {
    return (static_cast<uint32_t>(b) & (1u << (static_cast<uint32_t>(pos) & 31u))) != 0;
}

int32_t GameManager::CountBits(int32_t value) { return std::popcount(static_cast<uint32_t>(value)); }

void GameManager::LoadLevel(int32_t groupIndex, int32_t levelIndex, bool userGenerated) {
    if (!userGenerated) {
        LoadLevel(groupIndex, levelIndex);
        return;
    }
    Corvane::LoadingCanvas::Toggle(true);
    engine::ObjectPtr<GameManager> self = this;
    Corvane::VelaWrapper::Instance()->ShowInterstitialPreLevel().Done([self, groupIndex, levelIndex](bool) {
        if (GameManager* root = self.get()) root->LoadLevel(groupIndex, levelIndex);
    });
}

void GameManager::LoadLevel(int32_t groupIndex, int32_t levelIndex) {
    Corvane::SendDeltaEvent::ResetRopes();
    if (m_loadedScene != 0) engine::SceneManager::UnloadSceneAsync(m_loadedScene);
    Corvane::LoadingCanvas::Toggle(true);
    auto op = engine::SceneManager::LoadSceneAsync(levelIndex, engine::LoadSceneMode::Additive);
    if (!op || (op->isDone && op->failed)) {
        // A build index outside the list: say so, take the overlay down and keep the menu.
        engine::Log::Error("Level " + std::to_string(levelIndex) + " is not in the build list");
        Corvane::LoadingCanvas::Toggle(false);
        // Nothing else is on screen (the previous level is unloading, or this was the first-run
        // level): the menu is all that is left.
        m_loadedScene = 0;
        SetMainMenu();
        return;
    }
    engine::ObjectPtr<GameManager> self = this;
    op->completed.AddListener([self, groupIndex, levelIndex](engine::AsyncOperation* done) {
        GameManager* root = self.get();
        if (!root) return;
        if (done && done->failed) {  // the scene file could not be read: back to the menu
            Corvane::LoadingCanvas::Toggle(false);
            root->m_loadedScene = 0;
            root->SetMainMenu();
            return;
        }
        root->m_loadedScene = levelIndex;
        Corvane::LoadingCanvas::Toggle(false);
        LevelManager* level = engine::FindObjectOfType<LevelManager>();
        if (!level) {
            // A damaged scene file that still parsed: there is nothing to play, so the menu stays.
            engine::Log::Error("Level " + std::to_string(levelIndex) + " (" +
                               engine::SceneManager::ScenePathByBuildIndex(levelIndex) +
                               ") has no active LevelManager; back to the menu");
            root->LoadMainMenu();
            return;
        }
        if (engine::GameObject* ui = root->uiRoot.get()) ui->SetActive(false);
        level->InitializeData(groupIndex, levelIndex);
    });
}

void GameManager::LoadMainMenu() {
    if (m_loadedScene != 0) {
        auto op = engine::SceneManager::UnloadSceneAsync(m_loadedScene);
        engine::ObjectPtr<GameManager> self = this;
        // An unload that could not start (the scene is gone already) is done at once and never
        // reports completion: the menu comes at once then.
        if (op && !op->isDone) {
            op->completed.AddListener([self](engine::AsyncOperation*) {
                if (GameManager* root = self.get()) root->SetMainMenu();
            });
        } else {
            SetMainMenu();
        }
    } else {
        SetMainMenu();
    }
    m_loadedScene = 0;
}

void GameManager::SetMainMenu() {
    if (engine::GameObject* ui = uiRoot.get()) ui->SetActive(true);
    if (engine::GameObject* menu = mainMenuCanvas.get()) menu->SetActive(true);
    engine::Log::Info("ShowSecletLevel-------------");
    Corvane::AdsManagerInfo::Instance()->AddInsertScreenAds([] {});
    ShowGrid();
}

void GameManager::ShowGrid() {
    engine::GameObject* menu = mainMenuCanvas.get();
    if (!menu) return;
    if (GridManager* grid = menu->GetComponentInChildren<GridManager>(true)) grid->Show();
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
    v.Field("levelsConfig", levelsConfig);
    v.Field("eventSystem", eventSystem);
    v.Field("mainMenuCanvas", mainMenuCanvas);
    v.Field("uiRoot", uiRoot);
    v.Field("RateUsPopup", RateUsPopup);
    v.Field("QuitPopUp", QuitPopUp);
    v.Field("m_loadedScene", m_loadedScene);
}

ENGINE_REGISTER_COMPONENT(GameManager);
