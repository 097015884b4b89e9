// The immediate-mode GUI: button clicks from press and release inside, toggles, GUI presses
// kept from canvases and colliders, and drawing at top-left-origin rectangles.
#include "engine/ui/gui.h"

#include <string>
#include <vector>

#include "engine/physics/box_collider2d.h"
#include "engine/render/camera.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using engine::GUI;
using engine::Rect;
using engine::Vec2;

// Draws one button at a top-left-origin rectangle and counts its clicks.
class GuiPanel : public engine::Behaviour {
    ENGINE_COMPONENT(GuiPanel)
  public:
    Rect button{100, 50, 200, 80};
    int clicks = 0;
    bool toggled = false;
    bool showToggle = false;
    engine::GUIStyle* style = nullptr;
    void OnGUI() override {
        if (style ? GUI::Button(button, "Go", *style) : GUI::Button(button, "Go")) ++clicks;
        if (showToggle) toggled = GUI::Toggle({100, 300, 200, 40}, toggled, "Ready");
    }
};

int g_boardDowns = 0;
class BoardRecorder : public engine::Behaviour {
    ENGINE_COMPONENT(BoardRecorder)
  public:
    void OnMouseDown() override { ++g_boardDowns; }
};

class GuiTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_boardDowns = 0;
        panel = engine::GameObject::Create("Panel")->AddComponent<GuiPanel>();
        Frames(1);  // the controls exist from the first interface pass on
    }
    // Screen pixel (bottom-left origin) of a GUI point (top-left origin).
    static Vec2 Px(float x, float y) { return {x, 1920 - y}; }
    GuiPanel* panel = nullptr;
};

TEST_F(GuiTest, AButtonClicksOnReleaseInsideAfterAPressInside) {
    Tap(Px(150, 60));
    EXPECT_EQ(panel->clicks, 1);
    // Released outside: no click; pressed outside and released inside: no click either.
    Press(Px(150, 60));
    Release(Px(150, 200));
    Press(Px(150, 200));
    Release(Px(150, 60));
    EXPECT_EQ(panel->clicks, 1);
    // The rectangle's top-left origin: just above its top edge is outside.
    Tap(Px(150, 49));
    EXPECT_EQ(panel->clicks, 1);
    Tap(Px(299, 129));
    EXPECT_EQ(panel->clicks, 2);
    // Disabled controls ignore the pointer.
    GUI::enabled = false;
    Tap(Px(150, 60));
    GUI::enabled = true;
    EXPECT_EQ(panel->clicks, 2);
}

TEST_F(GuiTest, ToggleFlipsOnClick) {
    panel->showToggle = true;
    Frames(1);
    Tap(Px(150, 320));
    EXPECT_TRUE(panel->toggled);
    Tap(Px(150, 320));
    EXPECT_FALSE(panel->toggled);
}

TEST_F(GuiTest, GuiPressesReachNeitherCanvasesNorColliders) {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    auto* board = engine::GameObject::Create("Board");
    board->AddComponent<engine::BoxCollider2D>()->SetSize({20, 20});  // the whole screen
    board->AddComponent<BoardRecorder>();
    Frames(1);

    Tap(Px(150, 60));
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(g_boardDowns, 0);
    Tap(Px(600, 900));
    EXPECT_EQ(g_boardDowns, 1);

    // A canvas over the board: the GUI still comes first.
    int canvasClicks = 0;
    engine::Canvas* canvas = MakeCanvas("Canvas");
    ButtonAt("Under", canvas, {}, {1080, 1920}, &canvasClicks);
    Tap(Px(150, 60));
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(canvasClicks, 0);
    Tap(Px(600, 900));
    EXPECT_EQ(canvasClicks, 1);
    EXPECT_EQ(g_boardDowns, 1);
}

TEST_F(GuiTest, ControlsDrawTheirStyleAtTheirRectangle) {
    Device(1080, 1920);
    engine::GUIStyle green;
    green.normal.SetBackgroundColor({0, 1, 0, 1});
    green.hover = green.active = green.normal;
    panel->style = &green;
    Frames(1);
    // The button's top-left pixel row is 50 from the top: device row 1920 - 51.
    engine::Color32 inside = device->ReadPixel(110, 1920 - 51);
    engine::Color32 above = device->ReadPixel(110, 1920 - 49);
    EXPECT_EQ(inside.g, 255);
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(above.g, 0);
    EXPECT_EQ(GUI::lastFrameControlCount(), 1);
}

}  // namespace
