// RectTransform layout over anchors, pivots and screen sizes; the canvas scaler; the link with
// the Transform; layout groups and content size fitters.
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

// EXPECT_NEAR does not end the test, so a wrong rectangle reports each edge or size that is off,
// not just the first. The failures point into this helper, so a caller that loops over cases needs
// a SCOPED_TRACE to tell them apart.
void ExpectRect(const Rect& got, const Rect& want, float tolerance = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.width, want.width, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
}

class RectTransformTest : public uitest::UiTest {};

// One placement and the rectangle it must give. On each axis the size is the anchor span plus
// sizeDelta, and the pivot point sits at the pivot's fraction of the anchor span plus
// anchoredPosition. The corner is then the pivot point minus size times pivot. For "stretched
// pivot offset" the anchors span 270 to 810, so the width is 540 + 0 and the left edge is 270 + 10
// = 280.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on a 1080 × 1920 canvas, canvas units, origin bottom-left
};

// The rows cover point anchors, anchors stretched on one axis or on both, and pivots away from the
// centre. In "top strip" the pivot is the top edge, at 1920 - 100 = 1820, so a height of 200 puts
// the bottom at 1620.
const LayoutCase kLayoutCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
    {"stretched with a margin",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {20, 20, 1040, 1880}},
    {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {0, 200}, {0, 1620, 1080, 200}},
    {"pivot at the top-left",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 1},
     {0, 0},
     {200, 100},
     {540, 860, 200, 100}},
    {"stretched pivot offset",
     {0.25f, 0},
     {0.75f, 0},
     {0, 0},
     {10, 0},
     {0, 100},
     {280, 0, 540, 100}},
};

// The same layouts on screens of the portrait reference aspect: a scaler keeps them in
// proportion.
TEST_F(RectTransformTest, LayoutFollowsAnchorsPivotsAndScreenSize) {
    // The factors give screens of 1080x1920, 540x960 and 2160x3840. They share one aspect ratio,
    // so width and height ask for the same scale and the scaler's match setting cannot affect the
    // result.
    for (float screenScale : {1.0f, 0.5f, 2.0f}) {
        engine::Screen::SetSize(static_cast<int>(1080 * screenScale),
                                static_cast<int>(1920 * screenScale));
        for (const LayoutCase& c : kLayoutCases) {
            SCOPED_TRACE(std::string(c.name) + " at screen scale " + std::to_string(screenScale));
            engine::Canvas* canvas = MakeCanvas("Canvas");
            canvas->gameObject()->AddComponent<engine::CanvasScaler>();
            RectTransform* rt = MakeRect("R", canvas, c.anchoredPosition, c.sizeDelta, c.anchorMin,
                                         c.anchorMax, c.pivot);
            // worldRect() is in screen pixels, so the expected canvas units are multiplied by the
            // scale. At 0.5 the centred case becomes {245, 455, 50, 50}.
            Rect want{c.expected.x * screenScale, c.expected.y * screenScale,
                      c.expected.width * screenScale, c.expected.height * screenScale};
            ExpectRect(rt->worldRect(), want, 0.05f);
            // rect() stays in canvas units: its width must not change with the screen, or layout
            // code working in local units would be scaled twice.
            EXPECT_NEAR(rt->rect().width, c.expected.width, 0.01f);
            // Each case builds its own canvas, so the old one is destroyed and a frame run before
            // the next is made.
            engine::Object::Destroy(canvas->gameObject());
            Frames(1);
        }
    }
}

// The blend averages the logarithms of the two ratios, not the ratios themselves. At 2160x960 they
// are 2 and 0.5, with base-2 logs 1 and -1; halfway is 0, which gives scale 1. A plain average
// would give 1.25. Expand takes the smaller ratio, 0.5, and Shrink the larger, 2.
TEST_F(RectTransformTest, ScalerMatchesWidthHeightOrABlendInLogSpace) {
    struct Case {
        int w, h;
        float match;
        engine::ScreenMatchMode mode;
        float scale;
    };
    const Case cases[] = {
        {540, 960, 0, engine::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {1125, 2436, 0, engine::ScreenMatchMode::MatchWidthOrHeight, 1125.0f / 1080},
        {1125, 2436, 1, engine::ScreenMatchMode::MatchWidthOrHeight, 2436.0f / 1920},
        // Twice as wide and half as high: the blend at 0.5 keeps scale 1.
        {2160, 960, 0.5f, engine::ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        {2160, 960, 0, engine::ScreenMatchMode::Expand, 0.5f},
        {2160, 960, 0, engine::ScreenMatchMode::Shrink, 2.0f},
    };
    for (const Case& c : cases) {
        // The size is set before the canvas exists, and no frame runs before the checks below.
        // scaleFactor() must therefore already reflect the screen and the scaler fields just
        // assigned.
        engine::Screen::SetSize(c.w, c.h);
        engine::Canvas* canvas = MakeCanvas("Canvas");
        auto* scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.mode;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
        // The root canvas covers the screen exactly, whatever the scale.
        ExpectRect(canvas->rectTransform()->worldRect(),
                   {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, 0.05f);
        engine::Object::Destroy(canvas->gameObject());
        Frames(1);
    }
}

// There is no scaler here, so canvas units equal pixels. The panel is stretched over the canvas
// and 100 by 200 smaller, which makes it 980x1720 at (50, 100). The badge's anchors and pivot are
// both the top-right corner, so that corner lies 5 in from the panel's: (1025, 1815), and the
// rectangle starts at (985, 1775).
TEST_F(RectTransformTest, NestedRectanglesLayOutFromTheirParentAndFollowAResize) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {-100, -200}, {0, 0}, {1, 1});
    RectTransform* badge = MakeRect("Badge", panel, {-5, -5}, {40, 40}, {1, 1}, {1, 1}, {1, 1});
    ExpectRect(badge->worldRect(), {50 + 980 - 5 - 40, 100 + 1720 - 5 - 40, 40, 40});
    // The panel shrinks: the badge keeps to its corner, Transforms included.
    panel->SetSizeDelta({-300, -200});
    // The panel is now 780 wide and starts at 150, so the badge moves left by 100 to x = 885. No
    // frame runs in between: the read itself must see the parent's new size.
    ExpectRect(badge->worldRect(), {150 + 780 - 5 - 40, 100 + 1720 - 5 - 40, 40, 40});
    // A Transform's position is the pivot, not the lower-left corner. With pivot (1, 1) that is
    // the badge's top-right corner, (925, 1815).
    Vec3 pivotWorld = badge->transform()->position();
    EXPECT_NEAR(pivotWorld.x, 150 + 780 - 5, 0.01f);
    EXPECT_NEAR(pivotWorld.y, 100 + 1720 - 5, 0.01f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("R", canvas, {10, 20});
    // The Transform is synced first, so that the local position read next matches the layout and
    // the move below is a clean offset from it.
    rt->SyncTransform();
    Vec3 lp = rt->transform()->localPosition();
    rt->transform()->SetLocalPosition({lp.x + 30, lp.y - 5, lp.z});
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{40, 15}));
    // Re-parenting with the world position kept keeps the rectangle where it is on screen.
    RectTransform* other = MakeRect("Other", canvas, {-200, 300}, {300, 300});
    Rect before = rt->worldRect();
    // Passing true keeps the world position, so the anchored position has to be rewritten relative
    // to the new parent. R was at (40, 15) and Other is at (-200, 300), giving 40 + 200 = 240 and
    // 15 - 300 = -285.
    rt->transform()->SetParent(other->transform(), true);
    ExpectRect(rt->worldRect(), before);
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{240, -285}));
    // Layout passes do not undo it.
    Frames(2);
    ExpectRect(rt->worldRect(), before);
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsAreConsistent) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("R", canvas, {}, {0, 0}, {0, 0}, {1, 1});
    // With fully stretched anchors the offsets are the distances of the lower-left and upper-right
    // corners from the canvas corners. The right edge is 1080 - 30 = 1050 and the top 1920 - 40 =
    // 1880, so the size is 1040x1860.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->worldRect(), {10, 20, 1040, 1860});
    // This replaces the vertical placement and must leave the horizontal one alone. The top edge
    // is 100 below the canvas top and the height 50, so the bottom lies 150 below it.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 50);
    ExpectRect(rt->worldRect(), {10, 1920 - 150, 1040, 50});
    // The anchors still span the 1080 width, so a width of 200 means a negative sizeDelta.x of 200
    // - 1080 = -880.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200);
    EXPECT_NEAR(rt->rect().width, 200, 0.01f);
}

// Grid cells two per row, padded and spaced; a fitter grows the content to the rows.
TEST_F(RectTransformTest, GridPlacesCellsInRowsAndTheFitterSizesTheContent) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    // Anchors and pivot are at the top centre, so when the fitter changes the height the top edge
    // stays put and the content grows downward.
    RectTransform* content =
        MakeRect("Content", canvas, {0, 0}, {400, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    grid->padding = {5, 5, 5, 5};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    // The column count has to be fixed: the 390 units inside the padding would hold three 100-wide
    // cells with their gaps. Five cells in two columns make three rows.
    grid->constraintCount = 2;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fitter->verticalFit = engine::FitMode::PreferredSize;
    RectTransform* cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = MakeRect("Cell" + std::to_string(i), content);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);

    EXPECT_NEAR(content->rect().height, 5 + 3 * 100 + 2 * 10 + 5, 0.01f);
    Rect box = content->worldRect();
    float top = box.y + box.height;
    // Two 100-wide columns with 10 between them, centred in 400: they start at 5 + (390-210)/2.
    float left = box.x + 5 + (390 - 210) * 0.5f;
    ExpectRect(cells[0]->worldRect(), {left, top - 5 - 100, 100, 100});
    ExpectRect(cells[1]->worldRect(), {left + 110, top - 5 - 100, 100, 100});
    // Cell 4 falls in column 0 of row 2. Each row above it takes 100 plus 10 of spacing, hence 2 *
    // 110.
    ExpectRect(cells[4]->worldRect(), {left, top - 5 - 2 * 110 - 100, 100, 100});
    // An inactive cell leaves the layout.
    cells[1]->gameObject()->SetActive(false);
    // No frame runs here, so the rebuild is requested again. Four active cells remain: cell 2
    // moves up into the slot of cell 1, and the height drops to two rows, 220.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    ExpectRect(cells[2]->worldRect(), {left + 110, top - 5 - 100, 100, 100});
    EXPECT_NEAR(content->rect().height, 5 + 2 * 100 + 10 + 5, 0.01f);
}

TEST_F(RectTransformTest, VerticalGroupStacksPreferredHeightsAndStretchesWidths) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* list =
        MakeRect("List", canvas, {0, 0}, {300, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    auto* group = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->spacing = 10;
    // The order is left, right, top, bottom, as the checks below show: items start at x + 8, are
    // 300 - 8 - 12 = 280 wide, and the first begins 20 below the top.
    group->padding = {8, 12, 20, 4};
    group->childForceExpandHeight = false;
    list->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::FitMode::PreferredSize;
    const float heights[3] = {50, 80, 30};
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = MakeRect("Item" + std::to_string(i), list);
        // The preferred height on the LayoutElement is what the group must use; the size MakeRect
        // gave the item must not show in the result.
        items[i]->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(
            heights[i]);
    }
    Frames(1);  // the render phase lays out every canvas
    EXPECT_NEAR(list->rect().height, 20 + 50 + 10 + 80 + 10 + 30 + 4, 0.01f);
    Rect box = list->worldRect();
    float top = box.y + box.height;
    ExpectRect(items[0]->worldRect(), {box.x + 8, top - 20 - 50, 280, 50});
    // Each item starts below the padding, the earlier heights and the gaps: 20 + 50 + 10 = 80 for
    // this one, and 80 + 80 + 10 = 170 for the next.
    ExpectRect(items[1]->worldRect(), {box.x + 8, top - 80 - 80, 280, 80});
    ExpectRect(items[2]->worldRect(), {box.x + 8, top - 170 - 30, 280, 30});
}

}  // namespace
