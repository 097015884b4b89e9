// LevelManager: runs one level. Given its identity by the root once the scene has loaded, it
// dresses the board in the chosen board skin, reports the mission start, shows the title, offers
// a hint for a rewarded video after a delay and turns it into a paid skip, and when the level is
// won reports the result, shows the win advert and offers a free next step that stores the
// progress bit and leaves the level. It answers the back key and counts the player's pulls.
#pragma once

#include <cstdint>
#include <string>

#include "cosmetics/i_back_button_handler.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ptr.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rope/rope_level_controller.h"

namespace engine {
class MessageTable;
struct Scene;
}
class GeneratedBoard;

class LevelManager : public RopeLevelController, public IBackButtonHandler {
    ENGINE_COMPONENT(LevelManager)
public:
    engine::ObjectPtr<engine::GameObject> tutorial;       // while active, ropes refuse presses
    engine::ObjectPtr<engine::Text> _levelTxt;        // the level title
    engine::ObjectPtr<engine::CanvasGroup> m_skipButton;  // skip; after a win the free next button
    engine::ObjectPtr<engine::CanvasGroup> m_hintButton;
    engine::ObjectPtr<engine::Image> m_background;
    engine::ObjectPtr<engine::MeshRenderer> m_block;      // the board block
    engine::ObjectPtr<engine::GameObject> m_backButton;
    engine::ObjectPtr<engine::Image> m_blockShadow;
    engine::ObjectPtr<engine::Image> m_topShadow;
    engine::ObjectPtr<engine::Image> m_shapeBackground;
    engine::ObjectPtr<engine::RectTransform> m_illustration;  // the picture's area
    // The restart button: every rope goes back to its anchor as on a hint, without marks and
    // without counting as one; hidden once the level is won.
    engine::ObjectPtr<engine::GameObject> m_restartButton;
    int32_t m_groupIndex = -1;
    int32_t m_levelIdx = -1;
    bool m_hintClicked = false;  // a hint was bought with a rewarded video in this level
    bool m_skipClicked = false;  // a skip or next request is in progress
    int32_t pullCount = 0;

    // Identity and board skin; the root calls it when the scene has loaded, before the level's
    // objects run their first frame.
    void InitializeData(int32_t groupIndex, int32_t levelIndex);
    // 1 adds one pull; anything else resets the count.
    void UpdatePullCount(int32_t n);
    // Sizes the level's large vector art to its rasters, so it is drawn 1:1 (RasterFit); the
    // root calls it once the level's first frame is laid out, before its art is prepared.
    void FitArtToRasters();
    // End-of-level bookkeeping and the completion sequence; the end screen calls it.
    void LevelCompleted();
    void HintClicked();
    void SkipClicked();
    void LoadNextLevel();
    void NextClicked();
    void LoadPrevLevel();
    // Sends every rope of the level home with its own return sequence and resets the pull count.
    void RestartClicked();
    engine::Coroutine ShowSkip();
    // "Level " and the number the level's grid slot shows; a board started on its own is
    // numbered by its place in the build list ("Level" alone when it is not in the list). A
    // generated board gives its own title (its date, or its practice difficulty).
    std::string Title() const;
    engine::Coroutine LevelCompleteCoro();
    bool HandleBackButton() override;

    // RopeLevelController
    bool TutorialActive() const override;
    int PullCount() const override { return pullCount; }
    void SetPullCount(int count) override { pullCount = count; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
    // The level's buttons: HintClicked, SkipClicked, NextClicked, LoadPrevLevel, UpdatePullCount.
    static void RegisterMessages(engine::MessageTable& table);

private:
    engine::Coroutine Opening();
    // The scene's place in the build list, also for a scene loaded by name; -1 when not in it.
    static int32_t BuildIndexOf(const engine::Scene& scene);
    // Fades a button group in from 0 to 1 over a second of frames.
    engine::Coroutine FadeIn(engine::ObjectPtr<engine::CanvasGroup> group);

    void UpdatePullCountText(const std::string& n);

    bool completed_ = false;  // LevelCompleted has run  // the win advert's promise has resolved
    // The board's own runner when it was generated at run time (daily, practice): it gives the
    // title, records the win and decides where next and back lead; null on shipped levels.
    engine::ObjectPtr<GeneratedBoard> generated_;
};
