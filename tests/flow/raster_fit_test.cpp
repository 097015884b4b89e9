// RasterFit: an upright image's rectangle sized to the raster of its vector art, so it is drawn
// one texel a pixel; images it cannot size that way are left as they are.
#include "flow/raster_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class RasterFitTest : public enginetest::EngineTest {
protected:
    Image* MakeImage(Vec2 anchorMin, Vec2 anchorMax, Vec2 size, const Sprite& sprite) {
        GameObject* go = GameObject::Create("Art");
        RectTransform* rt = RectTransform::Ensure(go);
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetSizeDelta(size);
        Image* image = go->AddComponent<Image>();
        image->sprite = sprite;
        return image;
    }
};

TEST_F(RasterFitTest, AnImageAnchoredAtAPointTakesItsRastersSize) {
    // The glow's rectangle is a little smaller than the raster its size rounds up to.
    Image* glow = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {1040, 1380}, Assets::LoadSprite("art/ui/soft_glow.svg"));
    const Texture before = glow->ScreenTexture();
    ASSERT_GT(before.height(), 1380);
    ASSERT_TRUE(RasterFit::Apply(*glow));
    const Vec2 size = glow->rectTransform()->sizeDelta();
    // One texel a pixel, to well within what the rasteriser's 16.16 steps tell apart.
    EXPECT_NEAR(size.x, before.width(), before.width() * 4e-6f);
    EXPECT_NEAR(size.y, before.height(), before.height() * 4e-6f);
    // The size asked for now is that same raster's, and fitting again changes nothing.
    EXPECT_TRUE(glow->ScreenTexture() == before);
    ASSERT_TRUE(RasterFit::Apply(*glow));
    EXPECT_EQ(glow->rectTransform()->sizeDelta(), size);
}

TEST_F(RasterFitTest, ImagesItCannotSizeAreLeftAsTheyAre) {
    Color32 px[4] = {Color32(255, 0, 0, 255), Color32(0, 255, 0, 255), Color32(0, 0, 255, 255), Color32(9, 9, 9, 255)};
    const Sprite pixels = Sprite::Create(Texture::FromPixels(2, 2, px, "pixels"), {0.5f, 0.5f});
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax;
        bool vector;
    } cases[] = {
        {"stretched between its anchors", {0, 0}, {1, 1}, true},
        {"art that is not vector", {0.5f, 0.5f}, {0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* image = MakeImage(c.anchorMin, c.anchorMax, {300, 200}, c.vector ? Assets::LoadSprite("art/ui/soft_glow.svg") : pixels);
        EXPECT_FALSE(RasterFit::Apply(*image));
        EXPECT_EQ(image->rectTransform()->sizeDelta(), Vec2(300, 200));
    }
}

}  // namespace
