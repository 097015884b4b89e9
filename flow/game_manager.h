// GameManager: the application root of the main scene. It registers itself as the one instance
// when created, starts the services, chooses between the first-run tutorial level and the menu,
// loads and unloads level scenes on top of the main scene, and holds the shared catalogs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ptr.h"
#include "engine/render/art_preparer.h"
#include "flow/generated_level.h"
#include "flow/level_data.h"

namespace engine {
class AsyncOperation;
}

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
    std::shared_ptr<LevelData> levelsConfig;    // the level catalog, read by the grid
    engine::ObjectPtr<engine::GameObject> eventSystem;     // the UI input event system
    engine::ObjectPtr<engine::GameObject> mainMenuCanvas;  // the menu screen; the grid is below it
    engine::ObjectPtr<engine::GameObject> uiRoot;          // shown with the menu, hidden in a level
    engine::ObjectPtr<engine::GameObject> RateUsPopup;     // the game's rate-us popup object
    engine::ObjectPtr<engine::GameObject> QuitPopUp;       // the quit prompt object
    // Build index of the level scene loaded on top of the main scene; 0 = none. While a load is
    // in flight it still holds the previous level.
    int32_t m_loadedScene = 0;
    // Handle of the generated board's scene loaded on top of the main scene (a daily or practice
    // board: it has no build index); 0 = none.
    int32_t m_loadedBoard = 0;

    // Completed levels over all groups: bits of "Level0" (always read), then "Level1",
    // "Level2", ... up to the first group whose key is missing.
    static int32_t LevelsCompleted();
    // Bit (pos AND 31) of b.
    static bool IsBitSet(int32_t b, int32_t pos);
    // Set bits of value taken as an unsigned 32-bit number.
    static int32_t CountBits(int32_t value);

    // Starts level `levelIndex` (its global number, also its build index). A player's request
    // (`userGenerated`) first shows the pre-level interstitial behind the loading overlay.
    void LoadLevel(int32_t groupIndex, int32_t levelIndex, bool userGenerated);
    // Loads the level scene now, additively, after starting to unload the current one.
    void LoadLevel(int32_t groupIndex, int32_t levelIndex);
    // Opens a board built at run time through the same flow as a level: the loading overlay goes
    // up, the board is built on the next frame (so the overlay shows while the generator works),
    // mounted in the content folder and loaded additively; the level controller then gets group
    // -1, level 0. A board that cannot be built is logged and the menu comes back.
    using BoardBuilder = std::function<bool(GeneratedLevel& out, std::string& error)>;
    void LoadGeneratedLevel(BoardBuilder build);
    // Leaves the current level (if any) and shows the menu once its scene has unloaded.
    void LoadMainMenu();
    // Shows the menu and the grid, and asks the channel for an insert-screen advert.
    void SetMainMenu();
    // Refreshes and shows the level grid below mainMenuCanvas.
    void ShowGrid();
    // Shows the game's rate-us popup object (the RateUsService calls it).
    void ShowRateUs();
    // The application back action, when no screen took the back key: opens the quit prompt, so
    // Escape on the menu offers to quit.
    void ShowQuitPopUp();

    // Created: 60 frames per second, register as Instance, prepare haptics, set up services.
    void Awake() override;
    // First frame: the tutorial level on a first run, the menu otherwise; the app is ready.
    void Start() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // A level was won: the thumbnail its grid cell now shows, and the menu's art as it was last
    // drawn (any of it the art cache let go of since), are rasterised by workers while the level
    // is still on screen, so the return to the menu finds them ready. Nothing waits for them.
    void PrepareThumbnail(int32_t groupIndex, int32_t levelIndex);

private:
    // Holds the drawing (the last frame stays on screen) until the art of the new level's first
    // frame is rasterised on worker threads; the level itself runs from its first frame as ever,
    // so play never depends on how fast the workers are. The picture its win reveals is
    // rasterised by workers meanwhile, without holding anything.
    void PrepareLevelArt(engine::Scene* scene);
    std::unique_ptr<engine::ArtPreparer> preparing_;
    std::unique_ptr<engine::ArtPreparer> pictures_;
    std::unique_ptr<engine::ArtPreparer> thumbnail_;
    // The menu's vector art as its last first frame drew it (path, raster size), and the workers
    // bringing it back ahead of a return to the menu. Only names are kept while a level plays.
    struct MenuRaster {
        std::string path;
        int width = 0, height = 0;
    };
    std::vector<MenuRaster> menuArt_;
    std::unique_ptr<engine::ArtPreparer> menuAhead_;
    void RememberMenuArt(const std::vector<engine::Texture>& art);
    engine::Coroutine BuildAndLoadBoard(BoardBuilder build);
    // Unloads whatever level or board is loaded (not awaited); returns that unload, or null.
    std::shared_ptr<engine::AsyncOperation> UnloadCurrent();
    // The load's completion: overlay down, menu hidden, identity handed to the level controller.
    void WatchLoad(const std::shared_ptr<engine::AsyncOperation>& op, int32_t groupIndex, int32_t levelIndex,
                   bool board);

    static inline engine::ObjectPtr<GameManager> s_instance;
};
