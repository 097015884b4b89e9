// CanvasScaler: picks the canvas scale factor from the screen size (reference resolution
// 1080 × 1920, portrait) so screens authored at one size fit every phone.
#pragma once

#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
ENGINE_UI_ENUM_JSON(ScaleMode, {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
ENGINE_UI_ENUM_JSON(ScreenMatchMode, {{ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                      {ScreenMatchMode::Expand, "Expand"},
                                      {ScreenMatchMode::Shrink, "Shrink"}})

class CanvasScaler : public UIBehaviour {
    ENGINE_COMPONENT(CanvasScaler)
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 = fit the width, 1 = fit the height, between: a blend in log space (so a screen twice as
    // wide and half as high keeps scale 1 at 0.5).
    float matchWidthOrHeight = 0;
    // The factor in ConstantPixelSize mode.
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;

    // The factor for a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
