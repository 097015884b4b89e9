// CanvasScaler: the scale factor for a screen size.
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Turns a screen size into one scale factor: the fixed scaleFactor in ConstantPixelSize mode,
// otherwise the width and height ratios to referenceResolution, combined as screenMatchMode asks.
ENGINE_REGISTER_COMPONENT(CanvasScaler);

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero or negative size would lead to a division by zero or a logarithm without a finite
    // result, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return 1.0f;
    float sx = screenWidth / referenceResolution.x, sy = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Averaging logarithms lets opposite ratios cancel: sx = 2 and sy = 0.5 at match 0.5
            // give 0.5 - 0.5 = 0, so the factor is 1, where a plain average would give 1.25.
            float logWeighted = std::log2(sx) * (1 - match) + std::log2(sy) * match;
            return std::pow(2.0f, logWeighted);
        }
    }
}

void CanvasScaler::VisitFields(FieldVisitor& v) {
    UIBehaviour::VisitFields(v);
    v.Field("uiScaleMode", uiScaleMode);
    v.Field("referenceResolution", referenceResolution);
    v.Field("screenMatchMode", screenMatchMode);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("scaleFactor", scaleFactor);
    v.Field("referencePixelsPerUnit", referencePixelsPerUnit);
}

}  // namespace engine
