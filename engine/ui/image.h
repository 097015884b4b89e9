// Image: a sprite (or a plain colour) in a UI rectangle — simple, nine-slice, tiled or filled.
#pragma once

#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_layout_element.h"
#include "engine/ui/image_geometry.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
ENGINE_UI_ENUM_JSON(ImageType, {{ImageType::Simple, "Simple"},
                                {ImageType::Sliced, "Sliced"},
                                {ImageType::Tiled, "Tiled"},
                                {ImageType::Filled, "Filled"}})

class Image : public Graphic, public ILayoutElement {
    ENGINE_COMPONENT(Image)
  public:
    // No sprite: the rectangle is filled with `color`.
    Sprite sprite;
    ImageType type = ImageType::Simple;  // "imageType" in content ("type" names the component)
    bool preserveAspect = false;
    // Sliced: whether the middle of the nine-slice is drawn.
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    // 0..1: how much of the image a Filled image shows.
    float fillAmount = 1;
    bool fillClockwise = true;
    // Per method: see FillOrigin.
    int fillOrigin = 0;
    // Nine-slice borders and tiles grow with this (canvas units per sprite pixel ÷ it).
    float pixelsPerUnitMultiplier = 1;

    // The sprite's size in canvas units (its pixels at 100 per unit).
    Vec2 nativeSize() const;
    // Makes the rectangle the sprite's size.
    void SetNativeSize();
    // The geometry in local units for the current rectangle (what Draw shows).
    void BuildMesh(UiMesh& out) const;

    void Draw(RenderDevice& device, float alpha) override;
    // The texture Draw shows the sprite with at the image's current size on screen (SVG art is
    // rasterised at that size when first drawn); empty without a sprite.
    Texture ScreenTexture() const;

    float preferredWidth() const override;
    float preferredHeight() const override;

    // Content bindings (button persistent calls): fill amount from text.
    void SetFillAmount(const std::string& value);
    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;

  private:
    static Rect OneTexelAPixel(Rect dst, const Texture& texture);
    void BuildMeshIn(Rect rect, UiMesh& out) const;
    UiMesh mesh_;  // reused between frames
};

}  // namespace engine
