// Canvases drawn into an off-screen target, read back by pixel: canvas-group alpha, fills,
// mask clipping, sorting order, text and the look of a button.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/assets.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::Color;
using engine::Color32;
using engine::Vec2;

// A small screen keeps read-backs cheap: 270 × 480, canvas units = pixels.
class CanvasRenderTest : public uitest::UiTest {
  protected:
    // The order matters: the base fixture is set up first, then the screen and the device get the
    // same 270 × 480 size, and only then is the canvas made. With equal sizes, a position given to
    // Press and a pixel given to At name the same spot, and the canvas centre is (135, 240).
    void SetUp() override {
        UiTest::SetUp();
        engine::Screen::SetSize(270, 480);
        Device(270, 480);
        canvas = MakeCanvas("Canvas");
    }
    // Rows count from the bottom, so an image placed 100 above the centre is read at y = 340.
    Color32 At(int x, int y) { return device->ReadPixel(x, y); }
    engine::Canvas* canvas = nullptr;
};

::testing::AssertionResult Gray(Color32 c, int level, int tolerance = 3) {
    // Alpha is not compared. The tolerance absorbs rounding: half of 255 is 127.5, which the tests
    // write as 128.
    if (std::abs(c.r - level) <= tolerance && std::abs(c.g - level) <= tolerance &&
        std::abs(c.b - level) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers even if they are byte-sized.
    return ::testing::AssertionFailure()
           << "got (" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ") want gray " << level;
}

TEST_F(CanvasRenderTest, CanvasGroupsMultiplyAlphaDownTheTree) {
    // Outer is centred on (135, 240). Plain then covers y 290..390 and Inner y 90..190, so the
    // samples at y = 340 and y = 140 hit their middles, while (10, 10) lies outside Outer and
    // shows the background.
    engine::RectTransform* outer = MakeRect("Outer", canvas, {}, {200, 400});
    auto* outerGroup = outer->gameObject()->AddComponent<engine::CanvasGroup>();
    outerGroup->alpha = 0.5f;
    engine::Image* plain = ImageAt("Plain", outer, {0, 100}, {100, 100});
    engine::RectTransform* inner = MakeRect("Inner", outer, {0, -100}, {100, 100});
    inner->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    ImageAt("Faded", inner, {}, {100, 100});
    (void)plain;
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 340), 128));  // white at 0.5 over black
    EXPECT_TRUE(Gray(At(135, 140), 64));   // 0.5 × 0.5
    EXPECT_TRUE(Gray(At(10, 10), 0));

    // Only Inner's own 0.5 counts now, so Faded rises from a quarter of white to half. Plain still
    // depends on Outer.
    inner->GetComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 140), 128));
    // Alpha 0 hides the subtree; the state the controls see follows the same rules.
    outerGroup->alpha = 0;
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 340), 0));
    // Plain has no group of its own, so its combined alpha comes from Outer. The child of Inner
    // keeps 0.5 because Inner still ignores its parents, even one at zero.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::Combined(plain->gameObject()).alpha, 0);
    EXPECT_FLOAT_EQ(
        engine::CanvasGroup::Combined(inner->transform()->GetChild(0)->gameObject()).alpha, 0.5f);
}

TEST_F(CanvasRenderTest, AFilledImageShowsOnlyItsFill) {
    engine::Image* bar = ImageAt("Bar", canvas, {}, {200, 40});
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0.3f;
    Frames(1);
    // The bar spans x 35..235; 30 % reaches x = 95.
    EXPECT_TRUE(Gray(At(40, 240), 255));
    EXPECT_TRUE(Gray(At(90, 240), 255));
    // 90 and 100 lie five pixels either side of the fill's edge: 35 + 0.3 × 200 = 95.
    EXPECT_TRUE(Gray(At(100, 240), 0));
    bar->fillAmount = 1;
    bar->fillMethod = engine::FillMethod::Radial360;
    bar->fillOrigin = engine::FillOrigin::Top360;
    bar->fillAmount = 0.25f;  // the top-right quadrant
    Frames(1);
    // The filled quadrant is x 135..235, y 240..260. The two dark samples are left of the centre
    // and below it, so a sweep that starts at another side or turns the other way fails.
    EXPECT_TRUE(Gray(At(200, 255), 255));
    EXPECT_TRUE(Gray(At(70, 255), 0));
    EXPECT_TRUE(Gray(At(200, 225), 0));
}

TEST_F(CanvasRenderTest, MasksClipTheirChildren) {
    // The mask covers x 85..185 and the image x 10..260, so x = 80 is inside the image but five
    // pixels outside the mask.
    engine::RectTransform* view = MakeRect("View", canvas, {}, {100, 100});
    view->gameObject()->AddComponent<engine::RectMask2D>();
    ImageAt("Big", view, {}, {250, 250});
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 240), 255));
    EXPECT_TRUE(Gray(At(80, 240), 0));  // inside the image, outside the mask

    // A graphic mask can hide its own graphic and still clip.
    view->gameObject()->AddComponent<engine::Image>()->color = Color::red();
    view->gameObject()->AddComponent<engine::Mask>()->showMaskGraphic = false;
    // With the rectangle mask off, only the graphic mask can still darken x = 80.
    view->GetComponent<engine::RectMask2D>()->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 240), 255));
    EXPECT_TRUE(Gray(At(80, 240), 0));
}

TEST_F(CanvasRenderTest, HigherSortingOrderDrawsOnTop) {
    ImageAt("Red", canvas, {}, {270, 480}, Color::red());
    engine::Canvas* top = MakeCanvas("Top", 5);
    ImageAt("Green", top, {}, {270, 480}, Color::green());
    Frames(1);
    EXPECT_EQ(At(135, 240).g, 255);
    EXPECT_EQ(At(135, 240).r, 0);
    // Top was created later, yet drops behind at the next frame: the sorting order decides, not
    // the creation order.
    top->sortingOrder = -1;
    Frames(1);
    EXPECT_EQ(At(135, 240).r, 255);
    // The covered image still counts; being hidden does not remove it from the total.
    EXPECT_GT(engine::CanvasRenderer::lastGraphicCount(), 1);
}

TEST_F(CanvasRenderTest, TextDrawsInsideItsRectangleAndAlignsByItsAnchor) {
    engine::RectTransform* box = MakeRect("Label", canvas, {}, {250, 60});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->text = "WWW";
    text->fontSize = 40;
    text->alignment = engine::TextAnchor::MiddleLeft;
    Frames(1);
    // Samples every second pixel of the label's height between two columns and counts the bright
    // ones. The label covers x 10..260, y 210..270.
    auto lit = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; x += 2)
            for (int y = 215; y < 265; y += 2) n += At(x, y).r > 128;
        return n;
    };
    EXPECT_GT(lit(10, 135), 20);
    // Left-aligned text must end before x = 200, and right-aligned text must start at or after x =
    // 100.
    EXPECT_EQ(lit(200, 260), 0);
    text->alignment = engine::TextAnchor::MiddleRight;
    Frames(1);
    EXPECT_EQ(lit(10, 100), 0);
    EXPECT_GT(lit(135, 260), 20);
    EXPECT_GT(text->preferredWidth(), 60);
    EXPECT_LT(text->preferredWidth(), 250);
}

// A label keeps its lines' rasterised runs: drawn again after the target's own cache let them
// go, it renders nothing; whatever changes its lines or their look renders them again, and the
// frame shows the change.
TEST_F(CanvasRenderTest, TextRendersItsRunsAgainOnlyWhenTheirLookChanges) {
    engine::RectTransform* box = MakeRect("Label", canvas, {}, {250, 60});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->fontSize = 40;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool renders;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the string", [&] { text->text = "III"; }, true},
        {"the size", [&] { text->fontSize = 30; }, true},
        {"the colour", [&] { text->color = Color{1, 0, 0, 1}; }, true},
        {"the alpha alone", [&] { text->color = Color{1, 1, 1, 0.5f}; }, false},
        {"the rectangle's width, so the lines break elsewhere", [&] { box->SetSizeDelta({60, 120}); }, true},
        {"the position alone", [&] { box->SetAnchoredPosition({7, -5}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->text = "WW WW";
        text->fontSize = 40;
        text->color = Color::white();
        box->SetSizeDelta({250, 60});
        box->SetAnchoredPosition({});
        Frames(1);
        device->ClearTextCache();
        Frames(1);  // drawn again from the label's own runs
        const long before = device->textCacheStats().misses;
        c.change();
        Frames(1);
        EXPECT_EQ(device->textCacheStats().misses > before, c.renders);
        // What the frame shows is what a label drawn afresh shows.
        std::vector<Color32> shown = device->ReadPixels();
        engine::GameObject* copy = engine::Instantiate(text->gameObject(), canvas->transform());
        text->gameObject()->SetActive(false);
        Frames(1);
        EXPECT_EQ(device->ReadPixels(), shown);
        engine::Object::Destroy(copy);
        text->gameObject()->SetActive(true);
    }
}

// Labels in a clipped view: one moved wholly outside the clip renders nothing; one just past its
// edge, or back inside, renders and shows as a label drawn afresh does.
TEST_F(CanvasRenderTest, TextOutsideItsClipIsNotRendered) {
    engine::RectTransform* view = MakeRect("View", canvas, {}, {200, 100});
    view->gameObject()->AddComponent<engine::RectMask2D>();
    engine::RectTransform* box = MakeRect("Label", view, {}, {150, 50});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->text = "Wg";
    text->fontSize = 40;
    struct Case {
        const char* name;
        Vec2 at;
        bool renders;
    };
    const Case cases[] = {{"far below the view", {0, -300}, false},
                          {"far to the right", {400, 0}, false},
                          {"straddling the top edge", {0, 60}, true},
                          {"inside", {10, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetAnchoredPosition({-400, 0});  // out of sight, its runs let go
        Frames(1);
        device->ClearTextCache();
        const long before = device->textCacheStats().misses;
        box->SetAnchoredPosition(c.at);
        Frames(1);
        EXPECT_EQ(device->textCacheStats().misses > before, c.renders);
        std::vector<Color32> shown = device->ReadPixels();
        engine::GameObject* copy = engine::Instantiate(text->gameObject(), view->transform());
        text->gameObject()->SetActive(false);
        Frames(1);
        EXPECT_EQ(device->ReadPixels(), shown);
        engine::Object::Destroy(copy);
        text->gameObject()->SetActive(true);
    }
}

TEST_F(CanvasRenderTest, BestFitShrinksTextUntilItFits) {
    engine::RectTransform* box = MakeRect("Label", canvas, {}, {120, 40});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->text = "A rather long sentence";
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 4;
    text->resizeTextMaxSize = 60;
    // The size is worked out on request, with no frame run first. The box is only 40 high, so the
    // result must stay well below the maximum of 60.
    int fitted = text->resolvedFontSize();
    EXPECT_GE(fitted, 4);
    EXPECT_LT(fitted, 40);
    EXPECT_TRUE(text->Layout().fits);
    // A larger box must give a larger size straight away; a size kept from the first call would
    // fail here.
    box->SetSizeDelta({240, 80});
    EXPECT_GT(text->resolvedFontSize(), fitted);
}

TEST_F(CanvasRenderTest, PressedButtonDrawsWithItsPressedTint) {
    int clicks = 0;
    engine::Button* b = ButtonAt("B", canvas, {}, {100, 100}, &clicks);
    // Tints multiply the white image, so 0.5 reads back as about 128.
    b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 240), 255));
    // No Frames call follows, so Press itself must bring the new tint to the screen.
    Press({135, 240});
    EXPECT_TRUE(Gray(At(135, 240), 128));
    Release({135, 240});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasRenderTest, RotatedImagesDrawAndTakeThePointerTurned) {
    engine::Image* bar = ImageAt("Spinner", canvas, {}, {200, 40});
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    Frames(1);
    EXPECT_TRUE(Gray(At(135, 330), 255));  // 90 above the centre: inside the turned bar
    EXPECT_TRUE(Gray(At(220, 240), 0));    // where the unturned bar would reach
    // The hit test gets the same two points as the pixels, so what is drawn and what can be
    // touched must turn together. The turned bar covers x 115..155, y 140..340.
    EXPECT_TRUE(bar->ContainsScreenPoint({135, 330}));
    EXPECT_FALSE(bar->ContainsScreenPoint({220, 240}));
}

// Vector art keeping its shape is rasterised at the size it is drawn, not the size of the
// rectangle it is fitted in (a grid cell's picture), and drawn one texel a pixel when that raster
// is within 2% of it.
TEST_F(CanvasRenderTest, ArtKeepingItsShapeIsRasterisedAtTheSizeItIsDrawn) {
    const struct Case {
        Vec2 rect;
        int raster;  // the square art's raster side
    } cases[] = {
        {{180, 100}, 100},  // wide: the art is 100 × 100
        {{100, 250}, 100},  // tall
        {{98, 98}, 100},    // the raster's step above
        {{130, 130}, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "x" + std::to_string(c.rect.y));
        engine::Image* pin = ImageAt("Pin", canvas, {}, c.rect);
        pin->sprite = engine::Assets::LoadSprite("art/pin.svg");
        pin->preserveAspect = true;
        const engine::Texture t = pin->ScreenTexture();
        EXPECT_EQ(t.width(), c.raster);
        EXPECT_EQ(t.height(), c.raster);
        engine::Object::Destroy(pin->gameObject());
        Frames(1);
    }
}

}  // namespace
