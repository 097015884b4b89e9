// LevelManager: the level's identity and skin, its opening, hint and skip, completion and the
// way out.
#include "flow/level_manager.h"

#include <exception>
#include <memory>
#include <string>

#include "cosmetics/back_button_service.h"
#include "engine/core/log.h"
#include "engine/core/message_table.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/scene_manager.h"
#include "flow/end_screen.h"
#include "flow/game_manager.h"
#include "flow/generated_board.h"
#include "flow/hint_system.h"
#include "flow/level_data.h"
#include "flow/raster_fit.h"
#include "rope/pull_rope.h"
#include "services/ads_manager_info.h"
#include "services/loading_canvas.h"
#include "services/rate_us_service.h"
#include "services/send_delta_event.h"
#include "services/vela_wrapper.h"

namespace {

Corvane::VelaWrapper* Facade() { return Corvane::VelaWrapper::Instance(); }

// A missing group is skipped. This switches the whole object, so it is separate from the alpha
// that the fades change.
void SetGroupShown(engine::CanvasGroup* group, bool shown) {
    if (group) group->gameObject()->SetActive(shown);
}

}  // namespace

// The way back stays hidden until the tutorial is done. InitializeData shows it regardless for a
// generated board.
void LevelManager::Awake() {
    if (engine::GameObject* back = m_backButton.get())
        back->SetActive(LevelData::TutorialDone());
}

void LevelManager::OnEnable() { BackButtonService::Register(this); }

void LevelManager::OnDisable() { BackButtonService::Unregister(this); }

// A level without a tutorial overlay counts as having no tutorial running.
bool LevelManager::TutorialActive() const {
    const engine::GameObject* overlay = tutorial.get();
    return overlay && overlay->activeSelf();
}

// The identity is stored and the board looked up before the skin is touched, so both are set even
// when the early return for missing skins is taken. Opening, Title, NextClicked and LevelCompleted
// all branch on generated_, so it is cleared first and then set just from a board in this object's
// own scene; a board in another loaded scene is ignored.
void LevelManager::InitializeData(int32_t groupIndex, int32_t levelIndex) {
    m_groupIndex = groupIndex;
    m_levelIdx = levelIndex;
    generated_ = nullptr;
    for (GeneratedBoard* board : engine::FindObjectsOfType<GeneratedBoard>(true))
        if (board->gameObject()->scene() == gameObject()->scene()) generated_ = board;
    // A generated board is opened from the menu: the way back is always there.
    if (generated_.get()) {
        if (engine::GameObject* back = m_backButton.get()) back->SetActive(true);
    }
    GameManager* root = GameManager::Instance();
    if (!root || !root->boardSkins) return;
    // Skin 0 is used until a choice has been stored.
    MaterialSkin::SkinData skin = root->boardSkins->GetSkin(engine::Preferences::GetInt("BoardSkin", 0));
    if (engine::Image* background = m_background.get()) background->sprite = skin.background;
    if (engine::MeshRenderer* block = m_block.get()) block->SetSharedMaterial(skin.material);
    if (engine::Image* top = m_topShadow.get()) top->color = skin.topShadow;
    if (engine::Image* shadow = m_blockShadow.get()) shadow->color = skin.shadowColor;
    if (engine::Image* shape = m_shapeBackground.get()) {
        // The shape takes the shadow's colour with its own alpha of 56 out of 255, about 22
        // percent. Working on a copy leaves the skin's shadow colour as it was.
        engine::Color32 c = skin.shadowColor;
        c.a = 56;
        shape->color = c;
    }
}

void LevelManager::Start() { StartCoroutine(Opening()); }

// Runs from Start, so the identity from InitializeData has to be in place by then: the mission
// name, the title and the hint rule all read it. The hint part can take any length of time, and
// LevelCompleted cuts it off by stopping the coroutines.
engine::Coroutine LevelManager::Opening() {
    GeneratedBoard* board = generated_.get();
    Corvane::SendDeltaEvent::LogMissionStarted(board ? board->MissionName() : std::to_string(m_levelIdx));
    // Narrow portrait screens get their own layout: 1080 x 2160 gives 0.5 and qualifies, 1080 x
    // 1920 gives 0.5625 and keeps the scene's sizes. The casts keep the fraction; as whole
    // numbers, 1080 / 1920 would be 0.
    if (static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height) <= 0.5f) {
        if (engine::Camera* cam = engine::Camera::main()) cam->orthographicSize = 4.8f;
        if (engine::Image* shadow = m_blockShadow.get()) {
            shadow->rectTransform()->SetAnchoredPosition({4.35f, -444.0f});
            shadow->rectTransform()->SetSizeDelta({525.1f, 581.9f});
        }
        if (engine::RectTransform* area = m_illustration.get()) area->SetSizeDelta({500.0f, 500.0f});
    }
    if (engine::Text* title = _levelTxt.get()) title->text = Title();
    // Banners start here from the sixth completed level on. LevelCompleteCoro has a lower
    // threshold of its own.
    if (GameManager::LevelsCompleted() > 5) Facade()->ToggleBanners(true);
    // Generated boards offer hints as the later levels do.
    if (!board && m_levelIdx < 4) co_return;
    co_await engine::Seconds(10);
    // The button appears after both the ten seconds and a ready rewarded video, so the offer is
    // not made while there is nothing to play.
    co_await engine::Until([] { return Facade()->IsRVReady(); });
    if (engine::CanvasGroup* hint = m_hintButton.get()) {
        hint->gameObject()->SetActive(true);
        hint->interactable = true;
    }
    co_await FadeIn(m_hintButton);
}

std::string LevelManager::Title() const {
    if (const GeneratedBoard* board = generated_.get()) return board->Title();
    // The number the level's grid slot shows (the tutorial is level 1). A board started on its
    // own was given no identity: its place in the build list is the same number.
    int32_t number = m_levelIdx;
    // m_levelIdx is -1 until InitializeData sets it, so any value below 1 means no usable number
    // was given.
    if (number < 1) {
        const engine::Scene* scene = gameObject()->scene();
        number = scene ? BuildIndexOf(*scene) : -1;
    }
    return number >= 1 ? "Level " + std::to_string(number) : "Level";
}

int32_t LevelManager::BuildIndexOf(const engine::Scene& scene) {
    // A scene that carries no index is looked up by its path instead.
    if (scene.buildIndex >= 0) return scene.buildIndex;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
        if (engine::SceneManager::ScenePathByBuildIndex(i) == scene.path) return i;
    return -1;
}

// The group is held as an ObjectPtr and fetched again after each wait, because it can go away
// between frames. The loop writes only values below 1, so the last line is needed to reach full
// alpha: with frames of 0.25 s it writes 0, 0.25, 0.5 and 0.75, then the end sets 1.
engine::Coroutine LevelManager::FadeIn(engine::ObjectPtr<engine::CanvasGroup> group) {
    engine::CanvasGroup* raw = group.get();
    if (!raw) co_return;
    float t = 0;
    while (t < 1) {
        if (engine::CanvasGroup* g = group.get()) g->alpha = t;
        t += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    if (engine::CanvasGroup* g = group.get()) g->alpha = 1;
}

void LevelManager::HintClicked() {
    if (m_hintClicked) return;
    // The answer can arrive after the level has been left, so the callback holds an ObjectPtr and
    // checks it rather than using this.
    engine::ObjectPtr<LevelManager> self = this;
    Facade()->ShowRV().Done([self](bool granted) {
        LevelManager* level = self.get();
        // A video granted after the level was won buys nothing: the next button stays free.
        if (!level || !granted || level->completed_) return;
        if (HintSystem* hints = engine::FindObjectOfType<HintSystem>()) {
            hints->StartHints();
        } else {
            engine::Log::Warning("Level " + std::to_string(level->m_levelIdx) + " has no HintSystem");
        }
        // Set only once the video is granted, so a refused video leaves the hint available. From
        // here HintClicked does nothing more, and LoadNextLevel asks for a video before it skips.
        level->m_hintClicked = true;
        level->StartCoroutine(level->ShowSkip());
    });
}

// Swaps the hint for the paid skip: the hint fades out over a second, then after ten seconds and a
// ready video the skip fades in. On a generated board it ends once the hint is hidden.
engine::Coroutine LevelManager::ShowSkip() {
    // A generated board offers no paid skip: a daily or practice board counts only when won.
    const bool skippable = generated_.get() == nullptr;
    if (engine::CanvasGroup* skip = m_skipButton.get(); skip && skippable) skip->gameObject()->SetActive(true);
    // Turned off before the fade, so the button takes no press while it is disappearing.
    if (engine::CanvasGroup* hint = m_hintButton.get()) hint->interactable = false;
    float t = 0;
    while (t < 1) {
        if (engine::CanvasGroup* hint = m_hintButton.get()) hint->alpha = 1 - t;
        t += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    SetGroupShown(m_hintButton.get(), false);
    if (!skippable) co_return;
    co_await engine::Seconds(10);
    co_await engine::Until([] { return Facade()->IsRVReady(); });
    if (engine::CanvasGroup* skip = m_skipButton.get()) {
        // The first child is shown for the paid skip and hidden again by LevelCompleteCoro, where
        // the same button becomes the free next step.
        if (skip->transform()->childCount() > 0) skip->transform()->GetChild(0)->gameObject()->SetActive(true);
        skip->interactable = true;
    }
    co_await FadeIn(m_skipButton);
}

// Serves both the paid skip and the free next button. The flag blocks a second press while a
// request is open; a refused video clears it in LoadNextLevel, and a win clears it in
// LevelCompleted.
void LevelManager::SkipClicked() {
    if (m_skipClicked) return;
    m_skipClicked = true;
    LoadNextLevel();
}

void LevelManager::LoadNextLevel() {
    // m_hintClicked tells the two uses of the button apart. A win clears it, so a press after the
    // win goes straight to NextClicked, while a press during play after a hint has to earn the
    // skip with a video.
    if (!m_hintClicked) {
        NextClicked();
        return;
    }
    engine::ObjectPtr<LevelManager> self = this;
    Facade()->ShowRV().Done([self](bool granted) {
        LevelManager* level = self.get();
        if (!level || level->completed_) return;  // won meanwhile: the win already completed it
        if (!granted) {
            // Without this the guard in SkipClicked would ignore every later press.
            level->m_skipClicked = false;
            return;
        }
        if (EndScreen* end = engine::FindObjectOfType<EndScreen>()) {
            end->ShowEndScreen();
        } else {
            engine::Log::Warning("Level " + std::to_string(level->m_levelIdx) + " has no EndScreen");
        }
    });
}

void LevelManager::NextClicked() {
    if (GeneratedBoard* board = generated_.get()) {
        // Its win was recorded when it happened; it has no progress bit.
        Corvane::LoadingCanvas::Toggle(true);
        // The board is held as an ObjectPtr because it may be gone when the advert ends. The
        // loading canvas is taken down either way, before the board moves on.
        engine::ObjectPtr<GeneratedBoard> next = board;
        Facade()->ShowInterstitialPostLevel().Done([next](bool) {
            Corvane::LoadingCanvas::Toggle(false);
            if (GeneratedBoard* b = next.get()) b->NextClicked();
        });
        return;
    }
    const std::string key = LevelData::ProgressKey(m_groupIndex);
    const int32_t bits = engine::Preferences::GetInt(key, 0);
    // One bit per level in the group's number: a progress bit of 3 gives the mask 8. The bit has
    // to lie between 0 and 31, and the unsigned type lets bit 31 be set without signed overflow.
    const uint32_t mask = 1u << LevelData::ProgressBit(m_levelIdx);
    // The mask is added, not or-ed, so the check is essential: adding 8 to a number that already
    // holds 8 would give 16, clearing this level's bit and setting another one.
    if ((static_cast<uint32_t>(bits) & mask) == 0) {
        engine::Preferences::SetInt(key, static_cast<int32_t>(static_cast<uint32_t>(bits) + mask));
    }
    // Decided before the tutorial key is written below. Only a level index of 1 or less with the
    // tutorial still open goes on to LoadLevel; every other case marks the tutorial done and
    // returns to the menu.
    const bool leaveForMenu = m_levelIdx > 1 || LevelData::TutorialDone();
    if (leaveForMenu) engine::Preferences::SetInt(LevelData::kTutorialKey, 1);
    // A completed level is on disk before the level is left: a kill right after this press keeps it.
    engine::Preferences::Save();
    if (leaveForMenu) {
        Corvane::LoadingCanvas::Toggle(true);
        // The callback captures nothing of this level, so it still works if the level is gone by
        // then. The advert's result is ignored: the menu loads whether or not one was shown.
        Facade()->ShowInterstitialPostLevel().Done([](bool) {
            Corvane::LoadingCanvas::Toggle(false);
            if (GameManager* root = GameManager::Instance()) root->LoadMainMenu();
        });
    } else if (GameManager* root = GameManager::Instance()) {
        root->LoadLevel(0, 2, true);
    }
}

void LevelManager::RestartClicked() {
    if (completed_) return;
    // The returns run on this controller, so leaving or winning the level stops them.
    for (PullRope* rope : engine::FindObjectsOfType<PullRope>()) StartCoroutine(rope->ReturnRope());
    pullCount = 0;
}

// Leads to the menu, or to wherever the generated board's own back step goes. No progress is
// stored on this way out.
void LevelManager::LoadPrevLevel() {
    if (GeneratedBoard* board = generated_.get()) {
        board->BackClicked();
        return;
    }
    if (GameManager* root = GameManager::Instance()) root->LoadMainMenu();
}

void LevelManager::FitArtToRasters() {
    // The glow is drawn whole whenever the base under the board is built (the level's first
    // frame, the win): drawn 1:1 from its raster it costs a third as much.
    if (engine::Image* shadow = m_blockShadow.get()) RasterFit::Apply(*shadow);
}

// The key follows the back button: while that is missing or hidden, also through a hidden parent,
// the key is reported as not handled.
bool LevelManager::HandleBackButton() {
    engine::GameObject* back = m_backButton.get();
    if (!back || !back->activeInHierarchy()) return false;
    LoadPrevLevel();
    return true;
}

void LevelManager::LevelCompleted() {
    // Once per level: the win check raises its event on every settled release that passes, and a
    // board without a "Level" object keeps its ropes playable after the win.
    if (completed_) return;
    completed_ = true;
    if (engine::GameObject* restart = m_restartButton.get()) restart->SetActive(false);
    // Ends Opening and ShowSkip, which could otherwise bring back the hint or the paid skip after
    // the win. It has to come before LevelCompleteCoro is started, or it would stop that too.
    StopAllCoroutines();
    SetGroupShown(m_hintButton.get(), false);
    if (engine::CanvasGroup* skip = m_skipButton.get()) {
        skip->gameObject()->SetActive(false);
        skip->alpha = 0;
    }
    GeneratedBoard* board = generated_.get();
    // The report and the board's Won read the hint and skip flags, so both calls must stay above
    // the lines that clear them.
    Corvane::SendDeltaEvent::LogMissionCompleted(board ? board->MissionName() : std::to_string(m_levelIdx), 0,
                                                 m_hintClicked ? 1 : 0, m_skipClicked ? 1 : 0, pullCount);
    if (board) board->Won(m_hintClicked);
    else if (GameManager* root = GameManager::Instance()) root->PrepareThumbnail(m_groupIndex, m_levelIdx);
    // Clearing both makes the next step free and lets SkipClicked accept a press, even if a skip
    // video was still open when the level was won.
    m_hintClicked = false;
    m_skipClicked = false;
    StartCoroutine(LevelCompleteCoro());
}

engine::Coroutine LevelManager::LevelCompleteCoro() {
    engine::Log::Info("LevelComplete-----------");
    Corvane::AdsManagerInfo::Instance()->AddInsertScreenAds([] {});
    co_await engine::Seconds(1.5);
    // This run's own flag: a late answer to an earlier, stopped run cannot end this wait.
    auto done = std::make_shared<bool>(false);
    bool* doneFlag = done.get();  // the frame keeps `done`; the wait reads it through this
    Corvane::LoadingCanvas::Toggle(true);
    // The callback shares ownership of the flag, so it can still write to it after this coroutine
    // has been stopped and its frame is gone.
    Facade()->ShowLocation(Corvane::VelaWrapper::VelaLocation::achievementWon, false).Done([done](bool shown) {
        *done = true;
        if (shown) return;
        // Reached only when no advert was shown. With 14 levels counted, 14 + 1 is a multiple of
        // 15 and the rating request runs; with 13 or 15 it does not.
        if ((GameManager::LevelsCompleted() + 1) % 15 != 0) return;
        try {
            Corvane::RateUsService::RequestRateUs();
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        } catch (...) {
            engine::Log::Error("RequestRateUs failed");
        }
    });
    const float start = engine::Time::time;
    // Waits for the advert's answer, but at most three seconds, so a missing answer cannot keep
    // the loading canvas up and the next button away.
    co_await engine::While([doneFlag, start] { return !*doneFlag && engine::Time::time - start < 3.0f; });
    Corvane::LoadingCanvas::Toggle(false);
    if (GameManager::LevelsCompleted() + 1 > 4) Facade()->ToggleBanners(true);
    if (engine::CanvasGroup* skip = m_skipButton.get()) {
        // Turns the skip button into the next button: it accepts presses at once, while still
        // fading in from 0.
        skip->gameObject()->SetActive(true);
        skip->alpha = 0;
        skip->interactable = true;
        if (skip->transform()->childCount() > 0) skip->transform()->GetChild(0)->gameObject()->SetActive(false);
    }
    float t = 0;
    while (t < 1) {
        if (engine::CanvasGroup* skip = m_skipButton.get()) skip->alpha = t;
        if (engine::CanvasGroup* hint = m_hintButton.get()) hint->alpha = 1 - t;
        t += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    if (engine::CanvasGroup* skip = m_skipButton.get()) skip->alpha = 1;
}

// Callers pass 1 for a pull; every other number, 2 included, sets the count back to 0.
void LevelManager::UpdatePullCount(int32_t n) {
    if (n == 1) {
        ++pullCount;
    } else {
        pullCount = 0;
    }
}

// The quoted names are the keys the fields are visited under, so renaming one changes which data
// it matches. completed_ and generated_ are left out, as they are worked out while the level runs.
void LevelManager::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("tutorial", tutorial);
    v.Field("_levelTxt", _levelTxt);
    v.Field("m_skipButton", m_skipButton);
    v.Field("m_hintButton", m_hintButton);
    v.Field("m_background", m_background);
    v.Field("m_block", m_block);
    v.Field("m_backButton", m_backButton);
    v.Field("m_blockShadow", m_blockShadow);
    v.Field("m_topShadow", m_topShadow);
    v.Field("m_shapeBackground", m_shapeBackground);
    v.Field("m_illustration", m_illustration);
    v.Field("m_restartButton", m_restartButton);
    v.Field("m_groupIndex", m_groupIndex);
    v.Field("m_levelIdx", m_levelIdx);
    v.Field("m_hintClicked", m_hintClicked);
    v.Field("m_skipClicked", m_skipClicked);
    v.Field("pullCount", pullCount);
}

void LevelManager::RegisterMessages(engine::MessageTable& table) {
    table.Add("HintClicked", &LevelManager::HintClicked, engine::MessageVisibility::Public);
    table.Add("SkipClicked", &LevelManager::SkipClicked, engine::MessageVisibility::Public);
    table.Add("NextClicked", &LevelManager::NextClicked, engine::MessageVisibility::Public);
    table.Add("LoadPrevLevel", &LevelManager::LoadPrevLevel, engine::MessageVisibility::Public);
    table.Add("RestartClicked", &LevelManager::RestartClicked, engine::MessageVisibility::Public);
    // This message carries text, so it is bound to the text version, which parses the number and
    // passes it on.
    table.Add("UpdatePullCount", &LevelManager::UpdatePullCountText, engine::MessageVisibility::Public);
}

void LevelManager::UpdatePullCountText(const std::string& n) {
    try {
        // std::stoi reads the leading number and ignores what follows, so "1.5" counts as a pull.
        // Text without a number, or with one too large for an int, throws and resets the count.
        UpdatePullCount(std::stoi(n));
    } catch (const std::exception&) {
        UpdatePullCount(0);  // not a number: any value but 1 resets
    }
}

ENGINE_REGISTER_COMPONENT(LevelManager);
