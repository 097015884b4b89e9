// GameManager: start-up, the scene flow between the menu and the level scenes, the completed
// count and the catalogs.
#include "flow/game_manager.h"

#include <algorithm>
#include <bit>
#include <string>

#include "cosmetics/quit_pop_up.h"
#include "cosmetics/vibrations.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/render/assets.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/scene_manager.h"
#include "flow/board_factory.h"
#include "flow/daily_puzzle.h"
#include "flow/grid_manager.h"
#include "flow/illustration.h"
#include "flow/level_manager.h"
#include "services/ads_manager_info.h"
#include "services/loading_canvas.h"
#include "services/rate_us_popup.h"
#include "services/send_delta_event.h"
#include "services/vela_wrapper.h"

// Takes the application from start-up through its level changes. Awake registers the instance that
// other classes reach through Instance, and Start picks the tutorial or the menu. m_loadedScene
// records which level scene to unload next: LoadLevel and LoadMainMenu both act on it, and a
// failed load falls back to SetMainMenu. Callbacks that finish later hold an ObjectPtr to this
// object and do nothing once it is gone. The static counters turn stored progress bits into the
// total that GridManager compares with group requirements.
void GameManager::Awake() {
    engine::Application::targetFrameRate = 60;
    s_instance = this;
    Vibrations::InitIphoneHaptic();
    Corvane::VelaWrapper::Setup();  // not waited on: the title screen already waited for it
}

void GameManager::Start() {
    if (auto day = DailyPuzzle::TakeStartRequest()) {
        // --daily: straight into that day's board; the menu comes when it is left.
        if (!DailyPuzzle::OpenDaily(*day)) SetMainMenu();
    } else if (LevelData::TutorialDone()) {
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
    menuAhead_.reset();
    preparing_.reset();
    pictures_.reset();
    thumbnail_.reset();
    if (s_instance.get() == this) s_instance = nullptr;
}

// Each set bit is one completed level. With "Level0" = 7, "Level1" = 1 and no "Level2", the sum is
// 3 + 1 = 4 and the loop stops, so a stored "Level3" would not be counted.
// GridManager::PopulateList writes the missing keys to close such gaps.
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
    // The mask keeps the shift within 0 to 31, since shifting a 32-bit value by 32 or more is
    // undefined. Position 33 therefore tests bit 1.
    return (static_cast<uint32_t>(b) & (1u << (static_cast<uint32_t>(pos) & 31u))) != 0;
}

// std::popcount accepts only unsigned types; the cast also makes a negative value count by its bit
// pattern, so -1 gives 32.
int32_t GameManager::CountBits(int32_t value) { return std::popcount(static_cast<uint32_t>(value)); }

void GameManager::LoadLevel(int32_t groupIndex, int32_t levelIndex, bool userGenerated) {
    if (!userGenerated) {
        LoadLevel(groupIndex, levelIndex);
        return;
    }
    engine::ObjectPtr<GameManager> self = this;
    auto answered = std::make_shared<bool>(false);
    Corvane::VelaWrapper::Instance()->ShowInterstitialPreLevel().Done([self, groupIndex, levelIndex, answered](bool) {
        *answered = true;
        if (GameManager* root = self.get()) root->LoadLevel(groupIndex, levelIndex);
    });
    // The overlay waits with the player only when the advert does not answer at once.
    if (!*answered) Corvane::LoadingCanvas::Toggle(true);
}

void GameManager::LoadLevel(int32_t groupIndex, int32_t levelIndex) {
    Corvane::SendDeltaEvent::ResetRopes();
    const bool fromLevel = m_loadedScene != 0 || m_loadedBoard != 0;
    UnloadCurrent();
    // Leaving a level, the overlay covers the gap; from the menu the menu stays on screen until
    // the new level shows.
    if (fromLevel) Corvane::LoadingCanvas::Toggle(true);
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
    WatchLoad(op, groupIndex, levelIndex, false);
}

void GameManager::LoadGeneratedLevel(BoardBuilder build) {
    Corvane::LoadingCanvas::Toggle(true);
    StartCoroutine(BuildAndLoadBoard(std::move(build)));
}

engine::Coroutine GameManager::BuildAndLoadBoard(BoardBuilder build) {
    co_await engine::NextFrame();
    GeneratedLevel level;
    std::string error;
    if (!build(level, error) || !BoardFactory::Mount(level, error)) {
        engine::Log::Error("No board to open: " + error);
        Corvane::LoadingCanvas::Toggle(false);
        if (m_loadedScene == 0 && m_loadedBoard == 0) SetMainMenu();
        co_return;
    }
    engine::Log::Info(std::string("Opening the ") + level.KindName() + " board " + level.Id() + " (seed " +
                      std::to_string(level.seed) + ", difficulty " + std::to_string(level.difficulty) + ", hash " +
                      level.boardHash + ")");
    Corvane::SendDeltaEvent::ResetRopes();
    UnloadCurrent();
    auto op = engine::SceneManager::LoadSceneAsync(level.SceneName(), engine::LoadSceneMode::Additive);
    WatchLoad(op, -1, 0, true);
}

std::shared_ptr<engine::AsyncOperation> GameManager::UnloadCurrent() {
    std::shared_ptr<engine::AsyncOperation> op;
    if (m_loadedScene != 0) op = engine::SceneManager::UnloadSceneAsync(m_loadedScene);
    if (m_loadedBoard != 0) {
        if (engine::Scene* board = engine::World::Get().FindScene(m_loadedBoard))
            op = engine::SceneManager::UnloadSceneAsync(board);
    }
    return op;
}

void GameManager::WatchLoad(const std::shared_ptr<engine::AsyncOperation>& op, int32_t groupIndex,
                            int32_t levelIndex, bool board) {
    engine::ObjectPtr<GameManager> self = this;
    op->completed.AddListener([self, groupIndex, levelIndex, board](engine::AsyncOperation* done) {
        GameManager* root = self.get();
        if (!root) return;
        if (done && done->failed) {  // the scene file could not be read: back to the menu
            Corvane::LoadingCanvas::Toggle(false);
            root->m_loadedScene = 0;
            root->m_loadedBoard = 0;
            root->SetMainMenu();
            return;
        }
        root->m_loadedScene = board ? 0 : levelIndex;
        root->m_loadedBoard = board && done && done->scene ? done->scene->handle : 0;
        Corvane::LoadingCanvas::Toggle(false);
        LevelManager* level = engine::FindObjectOfType<LevelManager>();
        if (!level) {
            // A damaged scene file that still parsed: there is nothing to play, so the menu stays.
            const std::string path = done && done->scene && !done->scene->path.empty()
                                         ? done->scene->path
                                         : engine::SceneManager::ScenePathByBuildIndex(levelIndex);
            engine::Log::Error("Level " + std::to_string(levelIndex) + " (" + path +
                               ") has no active LevelManager; back to the menu");
            root->LoadMainMenu();
            return;
        }
        if (engine::GameObject* ui = root->uiRoot.get()) ui->SetActive(false);
        level->InitializeData(groupIndex, levelIndex);
        root->PrepareLevelArt(done ? done->scene : nullptr);
    });
}

void GameManager::PrepareLevelArt(engine::Scene* scene) {
    preparing_.reset();
    pictures_.reset();
    thumbnail_.reset();
    engine::ObjectPtr<GameManager> self = this;
    // Asked in the Render phase of each frame, once the level's Start has run: its camera and
    // layout are those of its first drawn frame.
    engine::RenderSystem::HoldDrawingUntil([self, scene] {
        GameManager* root = self.get();
        if (!root) return true;
        // The picture the win reveals is not needed before the win: it is rasterised once the
        // first frame's art is ready, so the cores go to what is shown first.
        auto preparePictures = [root, scene] {
            std::vector<engine::Texture> pictures;
            for (Illustration* picture : engine::FindObjectsOfType<Illustration>(true)) {
                if (picture->gameObject()->scene() != scene) continue;
                engine::Texture t = picture->ArtForReveal();
                if (t.pendingDecode()) pictures.push_back(t);
            }
            // The rest of what the won level shows (its star slots, the picture's name plate).
            for (engine::Image* image : engine::FindObjectsOfType<engine::Image>(true)) {
                if (image->gameObject()->scene() != scene || image->isActiveAndEnabled()) continue;
                engine::Texture t = image->ScreenTexture();
                if (t.pendingDecode() && std::find(pictures.begin(), pictures.end(), t) == pictures.end())
                    pictures.push_back(t);
            }
            root->pictures_ = std::make_unique<engine::ArtPreparer>(std::move(pictures));
        };
        if (!root->preparing_) {
            engine::Assets::ReleaseUnused();  // the art of the screen or level left behind
            for (LevelManager* level : engine::FindObjectsOfType<LevelManager>(true))
                if (level->gameObject()->scene() == scene) level->FitArtToRasters();
            std::vector<engine::Texture> art = engine::RenderSystem::CollectFrameTextures();
            // What the level shows once it is played (a pin's glow and range marker when a rope
            // is picked up) is ready as well: a press may come on the level's first frame.
            std::vector<engine::Renderer*> hidden;
            for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>(true))
                if (r->gameObject()->scene() == scene && !r->isVisible()) hidden.push_back(r);
            for (const engine::Texture& t : engine::RenderSystem::CollectRendererTextures(hidden))
                if (std::find(art.begin(), art.end(), t) == art.end()) art.push_back(t);
            if (art.empty()) {
                preparePictures();
                return true;
            }
            root->preparing_ = std::make_unique<engine::ArtPreparer>(std::move(art));
        }
        if (!root->preparing_->Poll()) return false;
        root->preparing_.reset();
        preparePictures();
        return true;
    });
}

void GameManager::PrepareThumbnail(int32_t groupIndex, int32_t levelIndex) {
    thumbnail_.reset();
    menuAhead_.reset();
    std::vector<engine::Texture> ahead;
    for (const MenuRaster& r : menuArt_) {
        engine::Texture t = engine::Assets::LoadStretchedTexture(r.path, r.width, r.height);
        if (t.pendingDecode()) ahead.push_back(t);
    }
    if (!ahead.empty()) menuAhead_ = std::make_unique<engine::ArtPreparer>(std::move(ahead));
    engine::GameObject* menu = mainMenuCanvas.get();
    GridManager* grid = menu ? menu->GetComponentInChildren<GridManager>(true) : nullptr;
    if (!grid) return;
    engine::Texture t = grid->ThumbnailTexture(groupIndex, levelIndex);
    if (!t.pendingDecode()) return;
    thumbnail_ = std::make_unique<engine::ArtPreparer>(std::vector<engine::Texture>{t});
}

void GameManager::RememberMenuArt(const std::vector<engine::Texture>& art) {
    menuArt_.clear();
    for (const engine::Texture& t : art) {
        const std::string& path = t.name();
        // Vector art from the content folder, at the raster size the cache keys it by (its longer
        // side a step of the cache's; a backdrop stretched to the screen has both sides so).
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".svg") != 0 || t.isPlaceholder()) continue;
        const int size = std::max(t.width(), t.height());
        if (engine::Assets::RoundRasterSize(size) == size) menuArt_.push_back({path, t.width(), t.height()});
    }
    // What the workers brought back is on screen now; they hold it no longer.
    if (menuAhead_ && menuAhead_->done()) menuAhead_.reset();
}

void GameManager::LoadMainMenu() {
    auto op = UnloadCurrent();
    // An unload that could not start (the scene is gone already) is done at once and never
    // reports completion: the menu comes at once then.
    if (op && !op->isDone) {
        engine::ObjectPtr<GameManager> self = this;
        op->completed.AddListener([self](engine::AsyncOperation*) {
            engine::Assets::ReleaseUnused();  // the level's art
            if (GameManager* root = self.get()) root->SetMainMenu();
        });
    } else {
        SetMainMenu();
    }
    m_loadedScene = 0;
    m_loadedBoard = 0;
}

void GameManager::SetMainMenu() {
    if (engine::GameObject* ui = uiRoot.get()) ui->SetActive(true);
    if (engine::GameObject* menu = mainMenuCanvas.get()) menu->SetActive(true);
    // The menu's first frame waits, with the last one on screen, for workers to rasterise what
    // of its art is not ready; what it draws is remembered for the next return to it. Its art is
    // looked for a frame later, off the frame that built the menu or let the level go.
    engine::ObjectPtr<GameManager> self = this;
    engine::RenderSystem::HoldUntilArtReady(
        [self](const std::vector<engine::Texture>& art) {
            if (GameManager* root = self.get()) root->RememberMenuArt(art);
        },
        true);
    engine::Log::Info("ShowSecletLevel-------------");
    Corvane::AdsManagerInfo::Instance()->AddInsertScreenAds([] {});
    ShowGrid();
}

void GameManager::ShowGrid() {
    engine::GameObject* menu = mainMenuCanvas.get();
    if (!menu) return;
    // Passing true extends the search to inactive children, so a hidden grid is found and
    // refreshed too.
    if (GridManager* grid = menu->GetComponentInChildren<GridManager>(true)) grid->Show();
}

void GameManager::ShowRateUs() {
    if (engine::GameObject* popup = RateUsPopup.get()) {
        popup->SetActive(true);
    } else {
        Corvane::RateUsPopup::ShowPopup();  // a scene authored without the reference
    }
}

// Inside this class the plain name QuitPopUp means the member, so the fallback needs the leading
// :: to reach the global class of that name.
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
    v.Field("m_loadedBoard", m_loadedBoard);
}

ENGINE_REGISTER_COMPONENT(GameManager);
