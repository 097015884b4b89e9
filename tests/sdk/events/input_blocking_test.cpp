// Input blocking while an SDK overlay is on screen: every camera deaf and every canvas inert while
// blocked, objects that appear meanwhile blocked too, and unblocking restoring exactly what was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "tests/sdk/events/event_system_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using testing::EventSystemTest;

// The fixture sets up the starting states that blocking has to remember: two cameras with
// different masks, a canvas without a group, and three canvases whose groups differ in
// interactable and blocksRaycasts. ExpectAllBlocked looks at whatever exists when it runs, while
// ExpectRestored compares these particular objects with their starting values, so a change in
// SetUp needs a matching change there.
class InputBlockingTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        // The two events differ only in spelling and record into separate lists, so a test can
        // check that both carry the same values in the same order.
        events->OnBlockTouchesEvent.AddListener([this](bool b) { blockEvents.push_back(b); });
        events->onBlockTouches.AddListener([this](bool b) { blockEvents2.push_back(b); });

        worldCamera = AddCamera("Main Camera", 0x0F);
        uiCamera = AddCamera("UI Camera", ~0);
        bare = AddCanvas("Bare");
        open = AddCanvas("Open");
        // This group keeps its default flags, and ExpectRestored relies on both of them starting
        // as true.
        openGroup = open->gameObject()->AddComponent<engine::CanvasGroup>();
        // A panel that is not interactive but still catches the pointer (a modal backdrop).
        backdrop = AddCanvas("Backdrop");
        backdropGroup = backdrop->gameObject()->AddComponent<engine::CanvasGroup>();
        backdropGroup->interactable = false;
        backdropGroup->blocksRaycasts = true;
        // Interactive but letting the pointer through.
        overlay = AddCanvas("Overlay");
        overlayGroup = overlay->gameObject()->AddComponent<engine::CanvasGroup>();
        overlayGroup->blocksRaycasts = false;
    }

    static engine::Camera* AddCamera(const char* name, int eventMask) {
        auto* camera = engine::GameObject::Create(name)->AddComponent<engine::Camera>();
        camera->eventMask = eventMask;
        return camera;
    }
    static engine::Canvas* AddCanvas(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<engine::Canvas>();
    }
    // ASSERT_NE leaves just this helper when the group is null, so nothing is dereferenced and the
    // caller goes on to its next canvas. The combined flags are checked as well as the group's
    // own, because they are what results for the object as a whole.
    static void ExpectInert(engine::Canvas* canvas) {
        engine::CanvasGroup* group = canvas->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr) << canvas->gameObject()->name;
        EXPECT_FALSE(group->interactable) << canvas->gameObject()->name;
        EXPECT_FALSE(group->blocksRaycasts) << canvas->gameObject()->name;
        EXPECT_FALSE(engine::CanvasGroup::Combined(canvas->gameObject()).interactable);
        EXPECT_FALSE(engine::CanvasGroup::Combined(canvas->gameObject()).blocksRaycasts);
    }
    // Walks the live cameras and canvases instead of the fixture's fields, so objects that a test
    // adds during the block are covered without being listed.
    void ExpectAllBlocked() {
        for (engine::Camera* camera : engine::Camera::allCameras())
            EXPECT_EQ(camera->eventMask, 0) << camera->gameObject()->name;
        for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>())
            ExpectInert(canvas);
    }
    // Call it after at least one frame has passed since the unblock, because the group added to
    // the bare canvas is destroyed at the end of a frame. It dereferences the fixture's objects,
    // so it cannot follow a test that destroys them.
    void ExpectRestored() {
        EXPECT_EQ(worldCamera->eventMask, 0x0F);
        EXPECT_EQ(uiCamera->eventMask, ~0);
        EXPECT_TRUE(openGroup->interactable);
        EXPECT_TRUE(openGroup->blocksRaycasts);
        EXPECT_FALSE(backdropGroup->interactable);
        EXPECT_TRUE(backdropGroup->blocksRaycasts);
        EXPECT_TRUE(overlayGroup->interactable);
        EXPECT_FALSE(overlayGroup->blocksRaycasts);
        // The group added to the bare canvas goes away with the block.
        EXPECT_EQ(bare->GetComponent<engine::CanvasGroup>(), nullptr);
    }

    engine::Camera* worldCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Canvas* bare = nullptr;
    engine::Canvas* open = nullptr;
    engine::Canvas* backdrop = nullptr;
    engine::Canvas* overlay = nullptr;
    engine::CanvasGroup* openGroup = nullptr;
    engine::CanvasGroup* backdropGroup = nullptr;
    engine::CanvasGroup* overlayGroup = nullptr;
    std::vector<bool> blockEvents, blockEvents2;
};

TEST_F(InputBlockingTest, ShownBlocksEverythingAndClosedRestoresExactly) {
    Send("OnShown", R"({"location": "preLevel"})");
    EXPECT_TRUE(events->touchesBlocked());
    ExpectAllBlocked();
    Frames(3);  // the per-frame check re-applies without recording twice
    ExpectAllBlocked();
    // A repeated show must not save state again: it would record the mask 0 in place of 0x0F, and
    // the close would then restore 0. One close is also enough after two shows, so blocks are not
    // counted.
    Send("OnShown", R"({"location": "preLevel"})");
    Send("OnClosed", R"({"location": "preLevel"})");
    EXPECT_FALSE(events->touchesBlocked());
    Frames(1);  // the added group is destroyed at the end of the frame
    ExpectRestored();
    EXPECT_EQ(blockEvents.front(), true);
    EXPECT_EQ(blockEvents.back(), false);
    EXPECT_EQ(blockEvents, blockEvents2);
}

TEST_F(InputBlockingTest, SplashBlocksUntilRemoved) {
    Send("OnSplashAdded");
    ExpectAllBlocked();
    // A failed show does not unblock.
    Send("OnShownFailed", "{}");
    EXPECT_TRUE(events->touchesBlocked());
    Send("OnSplashRemoved");
    Frames(1);
    ExpectRestored();
}

TEST_F(InputBlockingTest, ObjectsAppearingWhileBlockedAreBlockedAndRestoredToo) {
    Send("OnShown", "{}");
    engine::Camera* late = AddCamera("Late Camera", 0x3);
    engine::Canvas* popup = AddCanvas("Popup");
    auto* popupGroup = popup->gameObject()->AddComponent<engine::CanvasGroup>();
    // The camera and the popup did not exist when OnShown arrived, so it takes a frame's check to
    // find and block them. The popup's group was added by the test, not by the block, so it has to
    // survive the unblock with its own flags.
    Frames(1);
    EXPECT_EQ(late->eventMask, 0);
    ExpectInert(popup);
    Send("OnClosed", "{}");
    Frames(1);
    ExpectRestored();
    EXPECT_EQ(late->eventMask, 0x3);
    EXPECT_TRUE(popupGroup->interactable);
    EXPECT_TRUE(popupGroup->blocksRaycasts);
}

TEST_F(InputBlockingTest, ANewSceneWhileBlockedIsBlocked) {
    Send("OnShown", "{}");
    engine::Scene* level = engine::World::Get().CreateScene("level1");
    level->buildIndex = 1;
    engine::World::Get().SetActiveScene(level);
    engine::Camera* levelCamera = AddCamera("Level Camera", 0x5);
    Frames(1);
    EXPECT_EQ(levelCamera->eventMask, 0);
    Send("OnClosed", "{}");
    // No frame runs between the close and this check: masks come back within the message itself,
    // and just the removal of added groups waits for the end of the frame.
    EXPECT_EQ(levelCamera->eventMask, 0x5);
}

TEST_F(InputBlockingTest, ObjectsDestroyedWhileBlockedAreSkippedOnUnblock) {
    Send("OnShown", "{}");
    engine::Object::Destroy(worldCamera->gameObject());
    engine::Object::Destroy(open->gameObject());
    engine::Object::Destroy(bare->gameObject());
    // The frame completes the destruction, so the state saved by the block now refers to objects
    // that are gone. The surviving camera and backdrop must still be restored, which shows that a
    // dead entry does not stop the rest.
    Frames(1);
    Send("OnClosed", "{}");
    Frames(1);
    EXPECT_EQ(uiCamera->eventMask, ~0);
    EXPECT_FALSE(backdropGroup->interactable);
    EXPECT_TRUE(backdropGroup->blocksRaycasts);
}

// One overlay closing and the next showing between the same two frames: the group the first
// block added is on its way out, so the second block must not rely on it.
TEST_F(InputBlockingTest, BlockRightAfterUnblockInTheSameFrameStaysBlocked) {
    Send("OnShown", "{}");
    Send("OnClosed", "{}");
    Send("OnShown", "{}");
    Frames(2);
    ExpectAllBlocked();
    Send("OnClosed", "{}");
    Frames(1);
    ExpectRestored();
}

TEST_F(InputBlockingTest, UnblockWithoutBlockChangesNothing) {
    Send("OnClosed", "{}");
    Frames(1);
    // With nothing saved, the close must leave masks and flags alone. Passing here also confirms
    // that the fixture starts in the state ExpectRestored describes.
    ExpectRestored();
}

class PressCounter : public engine::Behaviour {
    ENGINE_COMPONENT(PressCounter)
  public:
    void OnMouseDown() override { ++presses; }
    int presses = 0;
};

// The game itself: a press on a pin reaches it only while no SDK overlay is up.
TEST_F(EventSystemTest, ABlockedGameReceivesNoPointerPress) {
    engine::Screen::SetSize(1080, 1920);
    // The router is reset here and again at the end, so pointer state does not pass between this
    // test and its neighbours.
    engine::PointerRouter::Reset();
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    auto* pin = engine::GameObject::Create("Pin");
    pin->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    auto* counter = pin->AddComponent<PressCounter>();
    engine::Vec3 at = camera->WorldToScreenPoint({0, 0, 0});
    // Press and release go into separate frames, so each tap is a complete gesture and adds at
    // most one to the counter.
    auto tap = [&] {
        engine::Input::QueuePointerDown({at.x, at.y});
        Frames(1);
        engine::Input::QueuePointerUp({at.x, at.y});
        Frames(1);
    };

    tap();
    EXPECT_EQ(counter->presses, 1);
    Send("OnShown", R"({"location": "postLevel"})");
    tap();
    tap();
    EXPECT_EQ(counter->presses, 1);
    Send("OnClosed", R"({"location": "postLevel"})");
    tap();
    // The count goes from 1 to 2, not to 4: the two taps made during the block were dropped, not
    // kept for later.
    EXPECT_EQ(counter->presses, 2);
    engine::PointerRouter::Reset();
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
