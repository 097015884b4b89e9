// Image geometry: how much of the rectangle each fill shows and where, nine-slice borders, and
// the aspect-preserving fit.
#include "engine/ui/image_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using engine::FillMethod;
using engine::Rect;
using engine::UiMesh;
using engine::Vec2;
namespace ImageGeometry = engine::ImageGeometry;
namespace FillOrigin = engine::FillOrigin;

// The whole texture, so texture coordinates equal the position's share of the rectangle.
const Rect kUv{0, 0, 1, 1};

// Starts inverted, with min above max, so the first vertex replaces both. A mesh without vertices
// leaves it inverted.
struct Bounds {
    Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};
Bounds BoundsOf(const UiMesh& m) {
    Bounds b;
    for (auto& v : m.vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y)};
    }
    return b;
}

// One row of the fill table. The rows are filled by position, so a new or moved field means
// changing every row.
struct FillCase {
    const char* name;
    Rect rect;
    FillMethod method;
    // A plain int, because the set of FillOrigin constants that applies depends on the method.
    int origin;
    float amount;
    bool clockwise;
    // Share of the rectangle's area, which can differ from the amount: 45° from the corner of a
    // 200 × 100 rectangle cuts a triangle of 5,000 out of 20,000, or 0.25.
    float areaFraction;
    Rect covers;  // the bounding box the fill must stay inside
};

// Rectangles are x, y, width, height with y upwards. The vertical row fills 0.4 × 100 = 40 down
// from the top edge at y = 50, so it covers y 10..50. Where a radial fill is a triangle reaching
// opposite corners, as in the top-right corner row, the box is the whole rectangle and only the
// area tells whether the amount is right.
const FillCase kFills[] = {
    {"horizontal from the left",
     {0, 0, 200, 100},
     FillMethod::Horizontal,
     FillOrigin::Left,
     0.25f,
     true,
     0.25f,
     {0, 0, 50, 100}},
    {"horizontal from the right",
     {0, 0, 200, 100},
     FillMethod::Horizontal,
     FillOrigin::Right,
     0.25f,
     true,
     0.25f,
     {150, 0, 50, 100}},
    {"vertical from the top",
     {-50, -50, 100, 100},
     FillMethod::Vertical,
     FillOrigin::Top,
     0.4f,
     true,
     0.4f,
     {-50, 10, 100, 40}},
    {"empty", {0, 0, 100, 100}, FillMethod::Horizontal, FillOrigin::Left, 0, true, 0, {0, 0, 0, 0}},
    {"over-full clamps",
     {0, 0, 100, 100},
     FillMethod::Vertical,
     FillOrigin::Bottom,
     1.5f,
     true,
     1,
     {0, 0, 100, 100}},
    // Radial 360 from the top, clockwise: a quarter is the top-right quadrant.
    {"radial 360 quarter",
     {0, 0, 100, 100},
     FillMethod::Radial360,
     FillOrigin::Top360,
     0.25f,
     true,
     0.25f,
     {50, 50, 50, 50}},
    {"radial 360 quarter anticlockwise",
     {0, 0, 100, 100},
     FillMethod::Radial360,
     FillOrigin::Top360,
     0.25f,
     false,
     0.25f,
     {0, 50, 50, 50}},
    {"radial 360 half of a wide rect",
     {0, 0, 300, 100},
     FillMethod::Radial360,
     FillOrigin::Bottom360,
     0.5f,
     true,
     0.5f,
     {0, 0, 150, 100}},
    {"radial 360 full",
     {0, 0, 300, 100},
     FillMethod::Radial360,
     FillOrigin::Left360,
     1,
     true,
     1,
     {0, 0, 300, 100}},
    // Radial fills sweep angles, not areas: 45° of a 2:1 rectangle from its corner is a quarter.
    {"radial 90 half the angle of a wide rect",
     {0, 0, 200, 100},
     FillMethod::Radial90,
     FillOrigin::BottomLeft,
     0.5f,
     true,
     0.25f,
     {0, 0, 100, 100}},
    {"radial 90 from the top-right corner",
     {0, 0, 100, 100},
     FillMethod::Radial90,
     FillOrigin::TopRight,
     0.5f,
     false,
     0.5f,
     {0, 0, 100, 100}},
    {"radial 180 half from the bottom",
     {0, 0, 100, 100},
     FillMethod::Radial180,
     FillOrigin::Bottom180,
     0.5f,
     true,
     0.5f,
     {0, 0, 50, 100}},
    {"radial 180 half from the left, anticlockwise",
     {0, 0, 100, 100},
     FillMethod::Radial180,
     FillOrigin::Left180,
     0.5f,
     false,
     0.5f,
     {0, 0, 100, 50}},
};

TEST(ImageGeometryTest, FillsShowTheirShareOfTheRectangleOnTheRightSide) {
    for (const FillCase& c : kFills) {
        // All rows share the same checks, so the trace names the failing one.
        SCOPED_TRACE(c.name);
        UiMesh mesh;
        ImageGeometry::Filled(c.rect, kUv, c.method, c.origin, c.amount, c.clockwise, mesh);
        float area = c.rect.width * c.rect.height;
        // The area proves the amount and the box below proves the side: a quarter filled from the
        // wrong edge has the right area but leaves its box.
        EXPECT_NEAR(mesh.Area() / area, c.areaFraction, 1e-3f);
        // The empty row ends here, since there are no vertices to measure.
        if (mesh.empty()) continue;
        Bounds b = BoundsOf(mesh);
        // The box is only an outer limit, with a little room for rounding; the fill need not touch
        // its edges.
        EXPECT_GE(b.min.x, c.covers.x - 1e-3f);
        EXPECT_GE(b.min.y, c.covers.y - 1e-3f);
        EXPECT_LE(b.max.x, c.covers.x + c.covers.width + 1e-3f);
        EXPECT_LE(b.max.y, c.covers.y + c.covers.height + 1e-3f);
    }
}

TEST(ImageGeometryTest, RadialFillGrowsSteadilyWithTheAmount) {
    float previous = 0;
    // Each step adds 18°, so the sweep passes all four corners and every quadrant boundary. A
    // missing or doubled piece at one of them would show as an area that stalls or a wrong final
    // total.
    for (int i = 1; i <= 20; ++i) {
        UiMesh mesh;
        ImageGeometry::Filled({0, 0, 160, 90}, kUv, FillMethod::Radial360, FillOrigin::Right360,
                              i / 20.0f, true, mesh);
        float area = mesh.Area();
        EXPECT_GT(area, previous) << "amount " << i / 20.0f;
        previous = area;
    }
    EXPECT_NEAR(previous, 160 * 90, 0.1f);
}

TEST(ImageGeometryTest, FillTextureCoordinatesFollowThePositions) {
    UiMesh mesh;
    // The sprite uses the right half of the texture, u 0.5..1. Half the fill must end at u = 0.5 +
    // 0.5 × 0.5 = 0.75, which means the picture is cropped, not squeezed into the smaller shape.
    ImageGeometry::Filled({0, 0, 200, 100}, {0.5f, 0, 0.5f, 1}, FillMethod::Horizontal,
                          FillOrigin::Left, 0.5f, true, mesh);
    Bounds b = BoundsOf(mesh);
    EXPECT_FLOAT_EQ(b.max.x, 100);
    float maxU = 0;
    for (auto& v : mesh.vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.75f);
}

TEST(ImageGeometryTest, NineSliceKeepsCornersAndShrinksBordersThatDoNotFit) {
    UiMesh mesh;
    ImageGeometry::Sliced({0, 0, 300, 100}, kUv, {20, 10, 20, 10}, {0.25f, 0.25f, 0.25f, 0.25f},
                          true, mesh);
    // Nine pieces of two triangles, with three indices each: 54.
    EXPECT_EQ(mesh.indices.size(), 9u * 6u);
    EXPECT_NEAR(mesh.Area(), 300 * 100, 1e-2f);
    // (20, 10) is the inner corner of the bottom-left piece. It must carry the texture border of
    // 0.25 both ways, though 20 is only a fifteenth of the width: corners keep their size while
    // the middle stretches. The flag guards against the loop finding no such vertex and checking
    // nothing.
    bool cornerFound = false;
    for (auto& v : mesh.vertices)
        if (v.position == Vec2{20, 10}) {
            cornerFound = true;
            EXPECT_FLOAT_EQ(v.uv.x, 0.25f);
            EXPECT_FLOAT_EQ(v.uv.y, 0.25f);
        }
    EXPECT_TRUE(cornerFound);

    // 40 of border in 30 of width: each side gets 15, and no piece turns inside out.
    UiMesh narrow;
    ImageGeometry::Sliced({0, 0, 30, 100}, kUv, {20, 10, 20, 10}, {0.25f, 0.25f, 0.25f, 0.25f},
                          false, narrow);
    EXPECT_NEAR(narrow.Area(), 30 * 100, 1e-2f);  // the centre column has no width left
    // Without shrinking, the left border would end at x = 20 and the right one begin at x = 10, so
    // they would cross.
    for (auto& v : narrow.vertices) {
        EXPECT_GE(v.position.x, 0);
        EXPECT_LE(v.position.x, 30);
    }
}

TEST(ImageGeometryTest, PreserveAspectFitsInsideByThePivot) {
    // A square sprite in a wide rect: full height, centred by a centre pivot.
    Rect r = ImageGeometry::PreserveAspect({0, 0, 300, 100}, {50, 50}, {0.5f, 0.5f});
    // The scale is the smaller of 300 / 50 and 100 / 50, so 2, giving 100 × 100. The pivot then
    // shares out the 200 of spare width: 0.5 × 200 = 100.
    EXPECT_FLOAT_EQ(r.x, 100);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 100);
    // A wide sprite in a tall rect, pivot at the top: it hugs the top.
    r = ImageGeometry::PreserveAspect({0, 0, 100, 300}, {200, 100}, {0.5f, 1});
    // Here the width limits the scale to 0.5, giving 100 × 50. The spare height is 250, and a
    // pivot of 1 puts all of it below.
    EXPECT_FLOAT_EQ(r.height, 50);
    EXPECT_FLOAT_EQ(r.y, 250);
}

}  // namespace
