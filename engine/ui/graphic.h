// Graphic: the base of UI components that draw (Image, Text): a colour, a pointer-target flag,
// and the colour fade that buttons drive.
#pragma once

#include "engine/core/math.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class RenderDevice;

class Graphic : public UIBehaviour {
  public:
    Color color = Color::white();
    // Takes the pointer (a fully transparent graphic still does: invisible blockers are common).
    bool raycastTarget = true;

    // Draws in screen pixels; `alpha` is the combined alpha of the canvas groups above.
    virtual void Draw(RenderDevice& device, float alpha) = 0;
    // Whether the screen point lies on the graphic (its rectangle, rotation and scale included).
    virtual bool ContainsScreenPoint(Vec2 screenPoint) const;

    // Fades the tint that multiplies `color` (buttons use it for hover/press/disabled). A
    // duration of 0 or less switches at once. Fades run on unscaled time.
    void CrossFadeColor(Color target, float duration);
    Color currentTint() const;
    Color targetTint() const { return tintTo_; }
    // A second multiplier of alpha for toggles that show or hide a check mark.
    void SetVisibleAlpha(float a) { visibleAlpha_ = a; }
    float visibleAlpha() const { return visibleAlpha_; }
    // The colour it draws with: colour × tint × the groups' alpha.
    Color DrawColor(float groupAlpha) const;

    void VisitFields(FieldVisitor& visitor) override;

  private:
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float fadeStart_ = 0;
    float fadeDuration_ = 0;
    float visibleAlpha_ = 1;
};

}  // namespace engine
