// The tall-screen nudge: only on an iPhone whose screen is at most half as wide as it is tall.
#include "cosmetics/iphone_x_res.h"

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace {

// Application::platform and the screen size are static and outlive a test, so each test here hands
// them back before the base fixture tears down.
class IPhoneXResTest : public enginetest::EngineTest {
  protected:
    void TearDown() override {
        engine::Application::Reset();
        engine::Screen::SetSize(1080, 1920);
        EngineTest::TearDown();
    }
};

TEST_F(IPhoneXResTest, NudgesOnlyTallIPhoneScreens) {
    struct Case {
        engine::RuntimePlatform platform;
        int width, height;
        bool nudged;
    };
    using P = engine::RuntimePlatform;
    // The 1000x2000 case pins the limit as inclusive: a ratio of exactly 0.5 still nudges. The two
    // cases on other platforms reuse the tallest size, so only the platform can account for their
    // staying put.
    const Case cases[] = {
        {P::IPhonePlayer, 1125, 2436, true},   // ~0.46
        {P::IPhonePlayer, 1000, 2000, true},   // exactly 0.5
        {P::IPhonePlayer, 1242, 2208, false},  // ~0.56
        {P::Android, 1125, 2436, false},      {P::OSXEditor, 1125, 2436, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     engine::RuntimePlatformName(c.platform));
        // Platform and size must be in place before the first frame, when the nudge is applied.
        engine::Application::platform = c.platform;
        engine::Screen::SetSize(c.width, c.height);
        engine::GameObject* go = engine::GameObject::Create("Header");
        auto* rect = engine::RectTransform::Ensure(go);
        rect->SetAnchoredPosition({12, 300});
        auto* nudge = go->AddComponent<iPhoneXRes>();
        nudge->rect = rect;
        // A nudge takes 300 - 80 = 220 from y. The x of 12 is not zero, so a nudge that reset x
        // would show.
        nudge->nudgeDownBy = 80;
        Frames(1);
        EXPECT_EQ(rect->anchoredPosition().x, 12);
        EXPECT_EQ(rect->anchoredPosition().y, c.nudged ? 220 : 300);
        // A nudge applied on every frame would reach 140 here.
        Frames(1);  // once only
        EXPECT_EQ(rect->anchoredPosition().y, c.nudged ? 220 : 300);
        engine::Object::Destroy(go);
        Frames(1);
    }
}

}  // namespace
