// The scenario commands `tap PATH` and `type TEXT`: a tap reaches a control a player could tap,
// and fails naming the reason for one that is hidden, covered or not interactable.
#include <functional>
#include <string>

#include "app/script_runner.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask_2d.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace {
using app::ScriptRunner;
using engine::Vec2;

// A global outlives the fixture, so SetUp clears it before each test. ResetWorld leaves it alone.
int g_boardDowns = 0;
// Stands for a game object on the board that is pressed through its collider rather than through
// the UI. The count shows whether a press got past the UI.
class BoardDown : public engine::Behaviour {
    ENGINE_COMPONENT(BoardDown)
  public:
    void OnMouseDown() override { ++g_boardDowns; }
};

// An immediate-mode control has no object that a path could name. It exists while OnGUI runs, so a
// script can find it just by its label, here "Close".
class GuiClose : public engine::Behaviour {
    ENGINE_COMPONENT(GuiClose)
  public:
    int clicks = 0;
    void OnGUI() override {
        if (engine::GUI::Button({440, 10, 120, 60}, "Close")) ++clicks;
    }
};

class TapCommandTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_boardDowns = 0;
        canvas = MakeCanvas("Canvas");
        // The button gets the address of clicks, a member of the fixture, so the same counter
        // serves each button that ResetWorld makes later.
        play = ButtonAt("Play", canvas, {0, -300}, {300, 120}, &clicks);
    }
    // Runs a script to its end; returns its error ("" when it finished).
    std::string Run(const std::string& script, int maxFrames = 20) {
        ScriptRunner runner;
        runner.LoadText(script);
        // The runner steps before the frame it needs, and a finished script returns without
        // running another. A tap is therefore seen as two frames: step, frame, step, frame, and a
        // third step that reports the end.
        for (int i = 0; i < maxFrames; ++i) {
            ScriptRunner::Status s = runner.Step();
            if (s == ScriptRunner::Status::Failed) return runner.error();
            if (s == ScriptRunner::Status::Finished) return "";
            Frames(1);
        }
        // Running out of frames gives a non-empty string, so a stuck script fails the callers that
        // expect "" instead of looping forever.
        return "script did not finish";
    }
    // Gives each refusal case a fresh world, so a disabled canvas or an overlay from one case
    // cannot cause the refusal in the next. canvas and play are assigned again because the old
    // objects belong to the world that was reset. The closing frame lets the new canvas be laid
    // out before a tap.
    void ResetWorld() {
        engine::EngineRuntime::ResetForTests();
        engine::UiSystem::ResetState();
        canvas = MakeCanvas("Canvas");
        play = ButtonAt("Play", canvas, {0, -300}, {300, 120}, &clicks);
        clicks = 0;
        Frames(1);
    }
    engine::Canvas* canvas = nullptr;
    engine::Button* play = nullptr;
    int clicks = 0;
};

TEST_F(TapCommandTest, TapClicksAControlByNameOrPathInTwoFrames) {
    int before = engine::Time::frameCount;
    EXPECT_EQ(Run("tap Play"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::Time::frameCount - before, 2);
    // Both commands run in one script, so the second press must register as a new click: 1 + 2 =
    // 3.
    EXPECT_EQ(Run("tap Canvas/Play\ntap Canvas/Play"), "");
    EXPECT_EQ(clicks, 3);
}

TEST_F(TapCommandTest, TapRefusesWhatAPlayerCouldNotTap) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* target;
        const char* reason;
    };
    // The lambdas capture this, not the pointers, so they read canvas and play when called, after
    // ResetWorld has replaced them. The group cases put the CanvasGroup on the canvas, which
    // checks that a tap looks at the ancestors of its target too.
    const Case cases[] = {
        {"missing", [] {}, "Nowhere", "no object named 'Nowhere'"},
        {"inactive", [this] { play->gameObject()->SetActive(false); }, "Play", "is inactive"},
        {"not interactable", [this] { play->interactable = false; }, "Play", "is not interactable"},
        {"group not interactable",
         [this] {
             canvas->gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false;
         },
         "Play", "canvas group that is not interactable"},
        {"group lets the pointer through",
         [this] {
             canvas->gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
         },
         "Play", "lets the pointer through"},
        {"faded out",
         [this] { canvas->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0; }, "Play",
         "invisible"},
        {"off screen",
         [this] {
             // 2000 units up is more than the whole 1920 height of the screen, so no part of the
             // 120-high button stays on it.
             play->rectTransform()->SetAnchoredPosition({0, 2000});
         },
         "Play", "outside the screen"},
        {"covered",
         [this] {
             ImageAt("Overlay", MakeCanvas("Loading", 50), {}, {1080, 1920});
         },
         "Play", "is covered by 'Loading/Overlay'"},
        {"canvas disabled", [this] { canvas->SetEnabled(false); }, "Play",
         "not on an enabled canvas"},
        {"masked",
         [this] {
             // The parent changes without keeping the world position, so Play stays 300 below its
             // new parent's centre. It then spans -360 to -240, while the 200-high mask shows -100
             // to 100.
             engine::RectTransform* view = MakeRect("View", canvas, {0, 500}, {200, 200});
             view->gameObject()->AddComponent<engine::RectMask2D>();
             play->transform()->SetParent(view->transform(), false);
         },
         "Play", "hidden by a mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        c.arrange();
        std::string error = Run(std::string("tap ") + c.target);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // rfind with position 0 can match at the start alone, so this is a prefix test: the error
        // must begin with the script line and the command.
        EXPECT_EQ(error.rfind("line 1: tap: ", 0), 0u) << error;
        // A refused tap must not press the button as well as report the error.
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(TapCommandTest, TapReachesA2DColliderUnlessTheUiCoversIt) {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    auto* handle = engine::GameObject::Create("Handle");
    handle->transform()->SetPosition({2, 3, 0});
    handle->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    handle->AddComponent<BoardDown>();
    EXPECT_EQ(Run("tap Handle"), "");
    EXPECT_EQ(g_boardDowns, 1);

    // The shade fills the screen, so it lies over the handle wherever the camera shows it. The
    // count staying at 1 proves the press was not passed on.
    ImageAt("Shade", canvas, {}, {1080, 1920});
    std::string error = Run("tap Handle");
    EXPECT_NE(error.find("covered by the UI object 'Canvas/Shade'"), std::string::npos) << error;
    EXPECT_EQ(g_boardDowns, 1);
    // An event mask of 0 lets the camera send mouse events to no layer. The shade has to go as
    // well, or the tap would still be refused as covered and this reason would never show.
    cam->GetComponent<engine::Camera>()->eventMask = 0;
    engine::Object::Destroy(engine::GameObject::Find("Canvas/Shade"));
    Frames(1);
    error = Run("tap Handle");
    EXPECT_NE(error.find("does not take the pointer"), std::string::npos) << error;
}

TEST_F(TapCommandTest, TypeWritesIntoTheFocusedField) {
    engine::Image* box = ImageAt("Name", canvas, {0, 300}, {400, 80});
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    std::string error = Run("type Bob");
    EXPECT_NE(error.find("no input field has the focus"), std::string::npos) << error;
    // The tap gives the field the focus that the same text command lacked above, so the order
    // matters. The quotes keep the space inside one argument and are not typed.
    EXPECT_EQ(Run("tap Name\ntype \"Bob Smith\""), "");
    EXPECT_EQ(field->text(), "Bob Smith");
}

TEST_F(TapCommandTest, TapGuiPressesAnImmediateModeControlByItsLabel) {
    auto* panel = engine::GameObject::Create("Simulator")->AddComponent<GuiClose>();
    // This runs before any frame, so OnGUI has not yet drawn the button and its label is unknown.
    // After the single frame below, the same command succeeds.
    std::string error = Run("tap-gui Close");
    EXPECT_NE(error.find("no immediate-mode control labelled 'Close'"), std::string::npos) << error;
    Frames(1);
    EXPECT_EQ(Run("tap-gui Close"), "");
    EXPECT_EQ(panel->clicks, 1);
}

}  // namespace
