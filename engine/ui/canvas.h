// Canvas: the root of a UI tree drawn over the world in screen space, with its sorting order.
#pragma once

#include <vector>

#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
ENGINE_UI_ENUM_JSON(RenderMode, {{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                 {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                                 {RenderMode::WorldSpace, "WorldSpace"}})

class Canvas : public UIBehaviour {
    ENGINE_COMPONENT(Canvas)
  public:
    // Overlay canvases draw over the world and take the pointer before it. A screen-space camera
    // canvas is a backdrop: it fills the screen behind the world (as if at the camera's far
    // plane) and never takes the pointer. World-space canvases draw as overlays (with a warning).
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases draw in increasing order; the highest is on top and gets the pointer first.
    int sortingOrder = 0;
    // A canvas inside another canvas normally draws as part of it; with this set it draws
    // separately at its own sortingOrder.
    bool overrideSorting = false;

    // Canvas units → screen pixels (the CanvasScaler's factor; 1 without a scaler).
    float scaleFactor() const;
    // True when no enabled canvas sits above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // True when this canvas draws (and takes the pointer) as its own layer.
    bool isDrawRoot() const { return isRootCanvas() || overrideSorting; }
    // True for a backdrop canvas (screen-space camera, or inside one).
    bool isBehindWorld() const;
    // The sorting order it draws with: its own when it is a draw root, else that of its root.
    int renderOrder() const;

    // Enabled canvases that draw as their own layer, bottom first (by sorting order, then in the
    // order they were enabled).
    static std::vector<Canvas*> DrawOrder();
    // Runs layout (layout groups, content size fitters) on every canvas and syncs all Transforms.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& visitor) override;

  private:
    long enableSerial_ = 0;
};

}  // namespace engine
