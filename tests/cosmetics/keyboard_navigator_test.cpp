// Keyboard play: the arrows move the cursor between rope handles, Space grabs, the arrows drag
// and Space lets go, docking the rope as a finger would; Tab and the arrows move a focus ring
// between buttons and Enter taps the focused one, scrolling a focused grid cell into view; the
// quit prompt's focus starts on "No".
#include "cosmetics/keyboard_navigator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"
#include "tests/rope/rope_fixture.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using ropetest::Json;

// Base of the rope and button fixtures below. Each loads its own scene in SetUp and then sets
// navigator, which Hold reads, so Hold has to wait until that is done.
class KeyboardNavigatorTest : public ropetest::RopeTest {
  protected:
    // Queuing alone changes nothing: the frames that follow let the navigator see the key, so
    // callers can check the result at once.
    void Tap(KeyCode key, int frames = 2) {
        Input::QueueKeyTap(key);
        Frames(frames);
    }
    // Holds a key for as many frames as a drag of `distance` takes at the navigator's speed.
    void Hold(KeyCode key, float distance) {
        // Distance over speed gives seconds, and 60 frames make a second: at a dragSpeed of 3, for
        // example, 1.5 units take 0.5 s or 30 frames. Rounding comes before the cast, which would
        // otherwise drop a frame whenever the float lands just under a whole number.
        const int frames = static_cast<int>(std::lround(distance / navigator->dragSpeed * 60.0f));
        Input::QueueKeyDown(key);
        Frames(frames);
        Input::QueueKeyUp(key);
        // The release is queued too and needs a frame of its own, or the drag would run on into
        // the caller's next step.
        Frames(1);
    }
    KeyboardNavigator* navigator = nullptr;
};

// A board with RopeA above the middle, RopeB below it and a dock 0.6 under P1 at the right. Button
// handling is switched off, so Space and Enter can only act on ropes.
class KeyboardRopeTest : public KeyboardNavigatorTest {
  protected:
    void SetUp() override {
        KeyboardNavigatorTest::SetUp();
        Load({PinWithDock("P1", 1.5f, 0.0f, 0.0f, -0.6f), PinNode("P2", -1.5f, 0.0f),
              RopeNode("RopeA", 0.0f, 2.0f, Json{{"m_ropeLength", 12.0f}}),
              RopeNode("RopeB", 0.0f, -2.5f, Json{{"m_ropeLength", 12.0f}}),
              Json{{"name", "Keys"}, {"components", Json::array({Json{{"type", "KeyboardNavigator"}, {"handleButtons", false}}})}}});
        Frames(2);
        navigator = Find("Keys")->GetComponent<KeyboardNavigator>();
    }
};

TEST_F(KeyboardRopeTest, ArrowsMoveTheCursorBetweenHandles) {
    EXPECT_EQ(navigator->selectedRope.get(), nullptr);  // nothing shows before a key is used
    Tap(KeyCode::RightArrow);
    PullRope* first = navigator->selectedRope.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(navigator->cursor.get(), nullptr);
    EXPECT_TRUE(navigator->cursor->activeSelf());
    const bool onA = first == Rope("RopeA");
    // Either rope may be picked by the first arrow. RopeA lies at y 2 and RopeB at -2.5, so down
    // leads from A to B and up from B to A.
    Tap(onA ? KeyCode::DownArrow : KeyCode::UpArrow);
    EXPECT_EQ(navigator->selectedRope.get(), onA ? Rope("RopeB") : Rope("RopeA"));
    // Two presses end at RopeB from either start: from RopeA the first one moves and the second
    // finds nothing, from RopeB neither moves.
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::DownArrow);  // nothing further down: the cursor stays
    EXPECT_EQ(navigator->selectedRope.get(), Rope("RopeB"));
    // The ring sits on the selected handle.
    const engine::Vec3 ring = navigator->cursor->transform()->position();
    const engine::Vec3 handle = Handle(Rope("RopeB"))->position();
    EXPECT_NEAR(ring.x, handle.x, 1e-3f);
    EXPECT_NEAR(ring.y, handle.y, 1e-3f);
}

TEST_F(KeyboardRopeTest, AFingerPutsTheCursorAway) {
    Tap(KeyCode::RightArrow);
    ASSERT_TRUE(navigator->cursor->activeSelf());
    Press(3, 3);  // on the empty board
    Frames(1);
    Release();
    // The cursor object is hidden rather than destroyed, and the selection is cleared with it.
    EXPECT_FALSE(navigator->cursor->activeSelf());
    EXPECT_EQ(navigator->selectedRope.get(), nullptr);
}

TEST_F(KeyboardRopeTest, GrabDragAndReleaseDocksARope) {
    Tap(KeyCode::UpArrow);  // the cursor appears
    // The first arrow may have put the cursor on RopeB, in which case a second Up brings it to
    // RopeA.
    if (navigator->selectedRope.get() != Rope("RopeA")) Tap(KeyCode::UpArrow);
    ASSERT_EQ(navigator->selectedRope.get(), Rope("RopeA"));
    Tap(KeyCode::Space);
    EXPECT_TRUE(navigator->grabbing);
    // From RopeA's home at (0, 2), 2.6 down and 1.5 right lead to (1.5, -0.6), which is P1's dock.
    // Changing the layout in SetUp means changing these distances.
    Hold(KeyCode::DownArrow, 2.6f);
    Hold(KeyCode::RightArrow, 1.5f);
    Frames(30);  // the handle catches up with the pull
    EXPECT_NEAR(Handle(Rope("RopeA"))->position().x, 1.5f, 0.15f);
    EXPECT_NEAR(Handle(Rope("RopeA"))->position().y, -0.6f, 0.15f);
    Tap(KeyCode::Space);
    Frames(30);
    EXPECT_FALSE(navigator->grabbing);
    EXPECT_TRUE(Rope("RopeA")->IsDocked());
    EXPECT_FALSE(Rope("RopeB")->IsDocked());
}

TEST_F(KeyboardRopeTest, ReleasedAwayFromADockTheRopeGoesHome) {
    Tap(KeyCode::UpArrow);
    if (navigator->selectedRope.get() != Rope("RopeA")) Tap(KeyCode::UpArrow);
    Tap(KeyCode::Return);  // Enter grabs too while no button has the focus
    ASSERT_TRUE(navigator->grabbing);
    // One unit to the left pulls the handle towards (-1, 2), well away from P1's dock on the
    // right, so letting go finds nothing to dock to.
    Hold(KeyCode::LeftArrow, 1.0f);
    Tap(KeyCode::Space);
    // 90 frames give the rope 1.5 s to travel back before its handle is compared with its own
    // position.
    Frames(90);
    EXPECT_FALSE(Rope("RopeA")->IsDocked());
    EXPECT_LT((Handle(Rope("RopeA"))->position() - Rope("RopeA")->transform()->position()).magnitude(), 0.05f);
}

// Three buttons in a column, 300 units apart on a 1080x1920 reference canvas, with rope handling
// switched off so that the arrows and Enter serve the buttons alone.
class KeyboardButtonTest : public KeyboardNavigatorTest {
  protected:
    void SetUp() override {
        KeyboardNavigatorTest::SetUp();
        auto buttonNode = [](const char* name, float y) {
            return Json{{"name", name},
                        {"components", Json::array({Json{{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {400, 150}}},
                                                    Json{{"type", "Image"}}, Json{{"type", "Button"}}})}};
        };
        Json canvas{{"name", "Canvas"},
                    {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}},
                                                Json{{"type", "CanvasScaler"}, {"uiScaleMode", "ScaleWithScreenSize"},
                                                     {"referenceResolution", {1080, 1920}}}})},
                    {"children", Json::array({buttonNode("Top", 300), buttonNode("Middle", 0), buttonNode("Bottom", -300)})}};
        Load({canvas, Json{{"name", "Keys"}, {"components", Json::array({Json{{"type", "KeyboardNavigator"}, {"handleRopes", false}}})}}},
             false);
        Frames(2);
        navigator = Find("Keys")->GetComponent<KeyboardNavigator>();
        // Each press appends the button's name, so clicks records which buttons were tapped and in
        // what order. The captured name points to a string literal and stays valid as long as the
        // listener does.
        for (const char* name : {"Top", "Middle", "Bottom"})
            Find(std::string("Canvas/") + name)->GetComponent<engine::Button>()->onClick.AddListener([this, name] { clicks += name; });
    }
    // An empty string stands for no focus, which lets the tests compare names without a null
    // check.
    std::string Focused() const {
        engine::Button* b = navigator->focused.get();
        return b ? b->gameObject()->name : "";
    }
    std::string clicks;
};

TEST_F(KeyboardButtonTest, TabArrowsAndEnter) {
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks, "");  // nothing focused: Enter taps nothing
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Top");
    ASSERT_NE(navigator->focusRing.get(), nullptr);
    // The ring is attached to the focused button as a child instead of being placed over it.
    EXPECT_EQ(navigator->focusRing->transform()->parent(), Find("Canvas/Top")->transform());
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Middle");
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Bottom");
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Top");  // round again
    // Shift is held down across the Tab tap to step backwards, which wraps from Top to Bottom. It
    // is released with a frame of its own so that the later keys arrive without it.
    Input::QueueKeyDown(KeyCode::LeftShift);
    Tap(KeyCode::Tab);
    Input::QueueKeyUp(KeyCode::LeftShift);
    Frames(1);
    EXPECT_EQ(Focused(), "Bottom");
    Tap(KeyCode::Return);
    Tap(KeyCode::UpArrow);
    Tap(KeyCode::Return);
    // Top had the focus twice and is missing here: moving the focus taps nothing, only Enter does.
    EXPECT_EQ(clicks, "BottomMiddle");
}

TEST_F(KeyboardButtonTest, AHiddenButtonLosesTheFocus) {
    Tap(KeyCode::Tab);
    ASSERT_EQ(Focused(), "Top");
    Find("Canvas/Top")->SetActive(false);
    Frames(2);
    EXPECT_EQ(Focused(), "");
    Tap(KeyCode::Tab);
    // With Top hidden, Tab begins at the first button still showing.
    EXPECT_EQ(Focused(), "Middle");
}

}  // namespace

// The shipped menu: the grid's cells scroll into view as the focus walks down them, and the
// quit prompt starts its focus on "No".
class KeyboardMenuTest : public servicestest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::SceneManager::LoadBuildList();
        engine::Screen::SetSize(1080, 1920);
        engine::Preferences::SetInt("Tutorial", 1);
        BackButtonService::Instance();  // the player makes it at start-up
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("main"));
        Frames(3);
        navigator = engine::FindObjectOfType<KeyboardNavigator>();
        ASSERT_NE(navigator, nullptr);
    }
    void Tap(KeyCode key) {
        Input::QueueKeyTap(key);
        Frames(2);
    }
    std::string Focused() const {
        engine::Button* b = navigator->focused.get();
        return b ? b->gameObject()->name : "";
    }
    KeyboardNavigator* navigator = nullptr;
};

TEST_F(KeyboardMenuTest, AGridCellTheFocusMovesToScrollsIntoView) {
    engine::GameObject* scroll = engine::GameObject::Find("UI/MenuCanvas/LevelGrid/Scroll");
    ASSERT_NE(scroll, nullptr);
    const engine::Rect view = engine::RectTransform::Of(scroll)->worldRect();
    for (int i = 0; i < 8 && Focused() != "Level1"; ++i) Tap(KeyCode::Tab);
    ASSERT_EQ(Focused(), "Level1");
    // Down the left column to the last open cell, far below the fold, and back up: each focused
    // cell shows whole.
    auto checkShown = [&] {
        engine::Button* b = navigator->focused.get();
        ASSERT_NE(b, nullptr);
        const engine::Rect cell = b->rectTransform()->worldRect();
        EXPECT_GE(cell.y, view.y - 1) << Focused();
        EXPECT_LE(cell.y + cell.height, view.y + view.height + 1) << Focused();
    };
    int rows = 0;
    for (std::string last; rows < 40 && Focused() != last; ++rows) {
        last = Focused();
        Tap(KeyCode::DownArrow);
        checkShown();
    }
    EXPECT_GE(rows, 6) << Focused();  // well past the three rows the view shows at once
    while (rows-- > 0 && Focused() != "Level1") {
        Tap(KeyCode::UpArrow);
        checkShown();
    }
    EXPECT_EQ(Focused(), "Level1");
}

TEST_F(KeyboardMenuTest, TheQuitPromptFocusesNoFirst) {
    engine::GameObject* prompt = GameManager::Instance()->QuitPopUp.get();
    ASSERT_NE(prompt, nullptr);
    struct Case {
        const char* what;
        bool focusInUse;  // a menu button had the focus when the prompt opened
    };
    for (Case c : {Case{"keyboard brought in after", false}, Case{"focus in use", true}}) {
        SCOPED_TRACE(c.what);
        if (c.focusInUse) Tap(KeyCode::Tab);
        Tap(KeyCode::Escape);  // the back key on the menu offers to quit
        ASSERT_TRUE(prompt->activeSelf());
        if (!c.focusInUse) Tap(KeyCode::Tab);
        EXPECT_EQ(Focused(), "No");
        Tap(KeyCode::Return);
        EXPECT_FALSE(prompt->activeSelf());
        EXPECT_FALSE(engine::Application::quitRequested());
    }
}

TEST_F(KeyboardMenuTest, EnterOnAFocusLeftUnderAnOpenedScreenMovesItUp) {
    Tap(KeyCode::Tab);
    ASSERT_FALSE(Focused().empty());
    const std::string under = Focused();
    GameManager::Instance()->ShowRateUs();
    Frames(1);
    Tap(KeyCode::Return);
    EXPECT_NE(Focused(), under);  // not tapped through the popup: the focus came onto it
    EXPECT_TRUE(GameManager::Instance()->RateUsPopup->activeSelf());
}
