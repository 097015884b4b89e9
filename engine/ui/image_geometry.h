// ImageGeometry: the triangles of an Image in its local rectangle — simple, nine-slice, tiled
// and filled (horizontal, vertical and radial wipes). Pure functions, so they are tested alone.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
ENGINE_UI_ENUM_JSON(FillMethod, {{FillMethod::Horizontal, "Horizontal"},
                                 {FillMethod::Vertical, "Vertical"},
                                 {FillMethod::Radial90, "Radial90"},
                                 {FillMethod::Radial180, "Radial180"},
                                 {FillMethod::Radial360, "Radial360"}})

// fillOrigin values per method.
namespace FillOrigin {
enum Horizontal { Left = 0, Right = 1 };
enum Vertical { Bottom = 0, Top = 1 };
enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
}  // namespace FillOrigin

// Vertices in local units (positions) with texture coordinates; colours are set when drawing.
struct UiMesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax);
    // The covered area (sum of triangle areas); tests compare fills with it.
    float Area() const;
};

// Border widths: left, bottom, right, top.
struct Borders {
    float left = 0, bottom = 0, right = 0, top = 0;
};

namespace ImageGeometry {
void Simple(const Rect& rect, const Rect& uv, UiMesh& out);
// `border` in local units, `uvBorder` as fractions of the texture; borders wider than the rect
// shrink in proportion so the corners meet.
void Sliced(const Rect& rect, const Rect& uv, Borders border, Borders uvBorder, bool fillCenter,
            UiMesh& out);
// Repeats the sprite every `tileSize` local units (needs wrapping UVs when drawn).
void Tiled(const Rect& rect, const Rect& uv, Vec2 tileSize, UiMesh& out);
// The part of the rectangle a fill of `amount` (0..1) shows. Radial fills sweep around the
// centre (360), an edge midpoint (180) or a corner (90) picked by `origin`, clockwise or not.
void Filled(const Rect& rect, const Rect& uv, FillMethod method, int origin, float amount,
            bool clockwise, UiMesh& out);
// The largest rectangle of the sprite's aspect inside `rect`, placed by `pivot`.
Rect PreserveAspect(const Rect& rect, Vec2 spriteSize, Vec2 pivot);
}  // namespace ImageGeometry

}  // namespace engine
