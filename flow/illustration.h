// Illustration: the level's picture, hidden while the level is played and revealed by the end
// screen; its sprite is built from the whole of `image` when it first runs, and its rectangle
// sized to the raster it draws.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

class Illustration : public engine::Behaviour {
    ENGINE_COMPONENT(Illustration)
public:
    engine::Texture image;                            // the level's picture
    engine::Color imageColor = engine::Color::white();
    engine::Color imageEmision = engine::Color::white();
    engine::MaterialPtr mat;
    bool ignoreAwake = false;  // set by Activate: the picture no longer hides itself on creation

    // Reveals the picture.
    void Activate();
    // Sizes the picture's rectangle to its raster's pixels, so the reveal draws it 1:1 (see
    // RasterFit).
    void FitToRaster();
    // The raster the revealed picture will draw (the sprite's art at the size its rectangle
    // covers on screen), so it can be made ready while the level is played.
    engine::Texture ArtForReveal() const;
    // The picture's name: the <title> of its SVG art ("House"), else its file name made readable
    // ("ice_cream" reads "Ice cream"); empty without a picture.
    std::string Title() const;
    // The same from an SVG's text and the art's path (tests, tools).
    static std::string TitleOf(const std::string& svg, const std::string& path);

    void Awake() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
